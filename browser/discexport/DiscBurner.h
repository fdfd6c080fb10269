// TDiscBurner: writes a staged folder to a CD or DVD. The interface keeps the result codes
// of the system burning wrappers the browser was built around; the Linux burner stages into
// a private folder and writes it with xorriso (run with an argument list, never a shell) to
// the first optical recorder (/dev/sr*). Where there is no recorder or no xorriso it says
// so through its codes, and the browser tells the user that no disc can be written.
//
// The process-wide factory makes the burner the browser uses; tests install their own.
// A burner object belongs to one thread at a time; its staging folder lives as long as it.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class TDiscBurner
{
public:
    // GetBurnStagingFolder: 0 the folder is ready; 1 the staging folder is unknown; 2 the
    // recorder query failed (no recorder); 3 the burner could not be made (no burning program).
    enum StagingResult { StagingReady = 0, StagingUnknown = 1, RecorderQueryFailed = 2, BurnerUnavailable = 3 };
    // BurnStagedFilesToDisc: 0 written; 1 the burn reported a failure; 2 no burner.
    enum BurnResult { BurnSucceeded = 0, BurnFailed = 1, BurnerMissing = 2 };
    // GetRecorderDrive: 0 the drive is named; 1 the query failed; 3 no burner.
    enum RecorderResult { RecorderNamed = 0, RecorderQueryError = 1, RecorderUnavailable = 3 };

    virtual ~TDiscBurner();
    virtual int GetBurnStagingFolder(QString &folder) = 0;
    virtual int BurnStagedFilesToDisc() = 0;
    virtual int GetRecorderDrive(QString &drive) = 0;
    // Why the last call failed, for the user.
    virtual QString lastError() const { return m_lastError; }

protected:
    QString m_lastError;
};

class TXorrisoDiscBurner : public TDiscBurner
{
public:
    TXorrisoDiscBurner();
    ~TXorrisoDiscBurner() override;
    int GetBurnStagingFolder(QString &folder) override;
    int BurnStagedFilesToDisc() override;
    int GetRecorderDrive(QString &drive) override;

    // Where recorders and the program are looked for (tests point them elsewhere).
    QString deviceFolder = QStringLiteral("/dev");
    QString program; // empty: "xorriso" on the PATH

private:
    struct Staging;
    std::unique_ptr<Staging> m_staging;
};

using DiscBurnerFactory = std::function<std::unique_ptr<TDiscBurner>()>;
std::unique_ptr<TDiscBurner> MakeDiscBurner();
// Replaces the factory (null restores the xorriso burner) and returns the one replaced.
DiscBurnerFactory SetDiscBurnerFactory(DiscBurnerFactory factory);
