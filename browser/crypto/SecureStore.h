// The protected store "local_data.set" in the user's data folder: a key-path document whose
// values are sealed for the current user (TDataProtector; the user-key protector with the
// key file "local_data.key" beside the store unless another one is installed). It keeps
// the current cloud login ("UserName", "Password", "Server") and numbered slots of earlier
// logins ("UserName0", "Password0", "Server0", ...); the slots in use run from 0 up to the
// first whose user name reads empty. Every call loads (and a write saves, atomically) the
// whole small file. Messages go through ShowExceptionMessage. GUI thread only.
#pragma once

#include <QString>

#include <memory>

class TDataProtector;

QString SecureStorePath();
// Installs the protector used from now on (null: the user-key protector again).
void SetSecureStoreProtector(std::unique_ptr<TDataProtector> protector);

// The stored value; empty when the file, the key or the unsealing fails ("Can not read
// local file:" + path for an unreadable file, "Error in Decode!" for a blob that does not
// unseal; a missing file or key is silent).
QString ReadSecureValue(const QString &key);
// 1 when the value was sealed and the file saved; 0 otherwise, and then nothing was
// stored: a value over 1023 bytes of UTF-8, a failed sealing ("Encode error!"), an
// unreadable store ("Can not open local file:" + path) or a failed save ("Can not save
// security file:" + path).
int WriteSecureValue(const QString &key, const QString &text);

int CountRememberedLogins();
QString ReadRememberedUserName(int slot);
void ReadRememberedLogin(int slot, QString &user, QString &password, QString &server);
void WriteRememberedLogin(int slot, const QString &user, const QString &password, const QString &server);
// Empties the slots in use and the first empty one after them.
void ClearRememberedLogins();
// Copies the current login into its slot (the slot of the same user name, else the first
// empty one); without keepPassword the current "Password" is emptied and so is the slot's.
void RememberCurrentLogin(bool keepPassword);
