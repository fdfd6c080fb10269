// Decoding compressed DICOM files in decoder processes of the program's own
// ("praxolite-dicom-decoder", beside the program), never inside the program.
//
// A damaged JPEG, JPEG-LS, JPEG 2000, RLE or deflated file can crash a codec, hang it,
// leak its threads or corrupt the allocator; inside a decoder process that costs only
// that process. Each call hands one file to an idle decoder (or starts one), waits for the
// decoded file at most timeLimitMs, and on a crash, a broken answer or the time limit
// kills the decoder and reaps it: the file is Damaged and the program goes on.
//
// Decoders are reused while they answer; an idle one ends by itself after a while, and
// every decoder ends with the program. Thread-safe: several threads may decode at once,
// each with a decoder of its own.
#pragma once

#include <cstddef>
#include <string>

enum class TDecodeOutcome {
    Decoded,            // file holds the decoded file
    Unreadable,         // GDCM could not read the file
    CannotChangeSyntax, // GDCM has no decoder for its transfer syntax (syntaxCode says which)
    Damaged,            // the decoder crashed, hung, or answered nonsense
    NoDecoder,          // the decoder program is missing or cannot be started
};

struct TDecodeResult {
    TDecodeOutcome outcome = TDecodeOutcome::Damaged;
    int syntaxCode = 0;
    std::string file;
};

TDecodeResult DecodeInDecoderProcess(const char *bytes, size_t size, int timeLimitMs);

// The decoder program: beside the running program unless set (an empty path restores
// that). Tests point it elsewhere.
void SetDecoderProgram(const std::string &path);
std::string DecoderProgram();

// A fixed time limit for every decode (milliseconds), overriding what callers ask; 0
// restores theirs. Fuzzing and tests use a short one.
void SetDecodeTimeLimit(int milliseconds);

// Ends the idle decoders and reaps every decoder that has ended.
void StopIdleDecoders();
// The decoder processes this process has started and not yet reaped.
int DecoderProcessCount();
