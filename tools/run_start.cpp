/*
 * Puts a world at the first frame of a run and gathers the actions to play from there. StartRun
 * prefers a session to a saved state, and a saved state to a new world made from the seed.
 * ScriptedActions then merges the actions of a session, such as the one StartRun leaves in
 * TRunStart, with those of the options.
 */
#include "tools/run_start.h"

#include "simulation/session_start.h"
#include "simulation/world.h"

#include <algorithm>

namespace antsim {

TStatus StartRun(TRunOptions& options, TWorld& world, TRunStart& start)
{
    start.StartFile = options.LoadStateFile;
    if (!options.SessionFile.empty()) {
        // The whole file is read and checked, its start too, before anything runs.
        TSession& session = start.Session;
        if (TStatus status = ReadSession(options.SessionFile, session); !status)
            return status;
        // Taken before the steps that can still fail, so the caller can warn of a short file even
        // then.
        start.CutShort = session.CutShort;
        if (options.Branch == 2 && !session.Fork)
            return TStatus::Error("the session '" + options.SessionFile +
                                  "' holds one future: there is no '--branch 2'");
        session = session.Branch(options.Branch == 2 ? 2 : 1);
        if (TStatus status = StartSession(session, world); !status)
            return status;
        // Needs the world already started, as the length counts from its frame: a start at 500 and
        // an end at 800 give 300 ticks.
        if (!options.TicksGiven)
            options.Ticks = session.EndFrame(world.Frame) - world.Frame;
        start.StartFile = session.StartPath();
    } else if (options.LoadStateFile.empty()) {
        world.Create(world.Pictures, options.Seed.value_or(0));
    } else if (TStatus status = world.Load(options.LoadStateFile); !status) {
        return status;
    }
    return TStatus::Ok();
}

std::vector<TRunAction> ScriptedActions(const TSession& session, const TRunOptions& options, int64_t lastFrame)
{
    std::vector<TRunAction> actions;
    const std::vector<TAction> recorded = session.Actions();
    const std::vector<int64_t> lines = session.ActionLines();
    // Both lists are read with one index, so they must run in parallel.
    for (size_t i = 0; i < recorded.size(); ++i)
        if (recorded[i].Frame <= lastFrame)
            actions.push_back({recorded[i], options.SessionFile + ":" + std::to_string(lines[i])});
    actions.insert(actions.end(), options.Actions.begin(), options.Actions.end());
    // Only a stable sort keeps the order of insertion among equal frames, on which the session's
    // precedence rests.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const TRunAction& a, const TRunAction& b) { return a.Action.Frame < b.Action.Frame; });
    return actions;
}

} // namespace antsim
