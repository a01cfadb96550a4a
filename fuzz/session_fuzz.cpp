// Fuzz target: arbitrary bytes as a session file. A refused file must say where; an accepted one
// must print back to text that reads as the same session, and its standing actions must lie in
// order within its end. Besides, any bytes at all, escaped as an entry text, must read back
// exactly.
#include "simulation/session.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace antsim;

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "session_fuzz: %s\n", what);
        std::abort();
    }
}

bool SameSession(const TSession& a, const TSession& b)
{
    return a.Fingerprint == b.Fingerprint && a.Seed == b.Seed && a.Start == b.Start && a.End == b.End &&
           a.Events == b.Events && a.Fork == b.Fork;
}

void CheckReadable(std::string_view text)
{
    TSession session;
    const TStatus status = ParseSession(text, "fuzz", session);
    if (!status) {
        Require(status.Message().rfind("Cannot read the session \"fuzz\": ", 0) == 0, "a message without the file");
        Require(session.Events.empty() && !session.End, "a refused session filled its output");
        return;
    }
    TSession again;
    Require(ParseSession(FormatSession(session), "again", again).IsOk(), "a printed session does not read");
    Require(SameSession(session, again), "a printed session reads as another one");

    // Each future on its own (a session of one future is its own first).
    for (const int branch : {1, 2}) {
        const TSession future = session.Branch(branch);
        const std::vector<TAction> actions = future.Actions();
        Require(std::is_sorted(actions.begin(), actions.end(),
                               [](const TAction& a, const TAction& b) { return a.Frame < b.Frame; }),
                "standing actions out of order");
        for (const TAction& action : actions)
            Require(action.Frame <= future.EndFrame(), "a standing action past the end");
    }
}

void CheckEscaping(std::string_view bytes)
{
    const std::string line = "0:count:" + EscapeSessionText(bytes);
    if (line.size() > kMaxSessionLineBytes)
        return;
    TSession session;
    const TStatus status = ParseSession("antsim-session 1\n" + line + "\n", "escaped", session);
    Require(status.IsOk(), "an escaped text does not read");
    Require(session.Events.size() == 1 && session.Events[0].Action.Text == bytes, "an escaped text reads back changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckReadable(bytes);
    CheckEscaping(bytes);
    return 0;
}
