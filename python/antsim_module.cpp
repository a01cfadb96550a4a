// antsim._antsim: the simulation as a Python extension. A World here is the runner's world, started,
// scripted and saved through the same functions as antsim-run, so that a world stepped from Python
// holds the same bits as the runner's. The Python package (antsim/__init__.py) adds the runs and
// sweeps as pandas tables on top of it.

#include "simulation/action.h"
#include "simulation/action_check.h"
#include "simulation/data_folder.h"
#include "simulation/entry_text.h"
#include "simulation/playback.h"
#include "simulation/world.h"
#include "simulation/world_pictures.h"
#include "tools/run_options.h"
#include "tools/run_output.h"
#include "tools/run_start.h"
#include "tools/sweep_options.h"
#include "tools/sweep_run.h"
#include "tools/sweep_table.h"
#include "view/metrics.h"
#include "view/series.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <thread>

namespace py = pybind11;
using namespace antsim;
using namespace pybind11::literals;

namespace {

// ---------------------------------------------------------------------------------------------
// Arguments

/// `value` as a whole number from `lo` to `hi`: a TypeError for anything that is not an integer
/// (floats, None, strings, bools), a ValueError naming the range for one outside it.
int64_t WholeNumber(py::handle value, const char* name, int64_t lo, int64_t hi)
{
    if (value.is_none() || PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
        throw py::type_error(std::string(name) + " must be a whole number, not " +
                             std::string(py::str(py::type::handle_of(value).attr("__name__"))));
    const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!index)
        throw py::error_already_set();
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow == 0 && number == -1 && PyErr_Occurred())
        throw py::error_already_set();
    if (overflow != 0 || number < lo || number > hi)
        throw py::value_error(std::string(name) + " must be from " + std::to_string(lo) + " to " + std::to_string(hi) +
                              ", not " + std::string(py::repr(value)));
    return number;
}

std::string Text(py::handle value, const char* name)
{
    if (!py::isinstance<py::str>(value))
        throw py::type_error(std::string(name) + " must be a str, not " +
                             std::string(py::str(py::type::handle_of(value).attr("__name__"))));
    return value.cast<std::string>();
}

/// A path given as str or os.PathLike.
std::string PathText(py::handle value, const char* name)
{
    if (py::isinstance<py::str>(value))
        return value.cast<std::string>();
    if (py::hasattr(value, "__fspath__")) {
        const py::object path = value.attr("__fspath__")();
        if (py::isinstance<py::str>(path))
            return path.cast<std::string>();
    }
    throw py::type_error(std::string(name) + " must be a path (str or os.PathLike), not " +
                         std::string(py::str(py::type::handle_of(value).attr("__name__"))));
}

std::vector<std::string> TextList(py::handle value, const char* name)
{
    if (py::isinstance<py::str>(value) || !py::isinstance<py::sequence>(value))
        throw py::type_error(std::string(name) + " must be a list of str");
    std::vector<std::string> out;
    for (py::handle item : value)
        out.push_back(Text(item, name));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Pictures

/// The folder of this module's file.
std::filesystem::path ModuleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::filesystem::path() : file.parent_path();
}

/// Where the pictures are when no folder is given: the working folder, as for the runner; else the
/// runner's own places, taking the runner to be where it is installed beside the module
/// (PREFIX/lib/python3/dist-packages/antsim → PREFIX/bin), or in a build (build/python/antsim →
/// build/bin).
std::string DefaultDataFolder()
{
    const std::filesystem::path module = ModuleFolder();
    if (module.empty())
        return FindDataFolder(ProgramFolder());
    std::string found = ".";
    for (const char* programs : {"../../../../bin", "../../bin"}) {
        found = FindDataFolder((module / programs).lexically_normal());
        if (found != "." || std::filesystem::exists(kBackgroundFile))
            return found;
    }
    return found;
}

/// The pictures of `data` (None: DefaultDataFolder), read once per folder and shared by every
/// world over them. Called with the GIL held, which guards the cache.
TWorldPicturesPtr Pictures(py::handle data)
{
    static std::map<std::string, TWorldPicturesPtr> cache;
    const std::string folder = data.is_none() ? DefaultDataFolder() : PathText(data, "data");
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    const std::string key = error ? folder : absolute.lexically_normal().string();
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    TWorldPicturesPtr pictures;
    if (TStatus status = LoadWorldPictures(folder, pictures); !status)
        throw py::value_error("cannot read the pictures: " + status.Message());
    cache[key] = pictures;
    return pictures;
}

// ---------------------------------------------------------------------------------------------
// World

/// Memory for one reading of the ants: every column in one block, each column on a cache line of
/// its own. Blocks of megabytes are mapped for themselves, in whole huge pages on a huge page's
/// bound, and asked for huge pages: a fresh block of 100,000 ants' columns then costs a handful
/// of page faults rather than over two thousand (one per 4 KiB page).
class TColumnBlock {
public:
    explicit TColumnBlock(size_t size) : Size(size >= kHuge ? (size + kHuge - 1) / kHuge * kHuge : size)
    {
        if (Size >= kHuge) {
            // Mapped with a huge page to spare, whose unused ends go back at once.
            void* mapped = mmap(nullptr, Size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED)
                throw std::bad_alloc();
            auto* const start = static_cast<std::byte*>(mapped);
            const size_t skip = (kHuge - reinterpret_cast<uintptr_t>(start) % kHuge) % kHuge;
            if (skip > 0)
                munmap(start, skip);
            munmap(start + skip + Size, kHuge - skip);
            Bytes = start + skip;
            madvise(Bytes, Size, MADV_HUGEPAGE); // only a hint: without huge pages it still works
        } else {
            Bytes = static_cast<std::byte*>(::operator new(std::max<size_t>(size, 1), std::align_val_t(kLine)));
        }
    }
    ~TColumnBlock()
    {
        if (Size >= kHuge)
            munmap(Bytes, Size);
        else
            ::operator delete(Bytes, std::align_val_t(kLine));
    }
    TColumnBlock(const TColumnBlock&) = delete;
    TColumnBlock& operator=(const TColumnBlock&) = delete;

    static constexpr size_t kLine = 64;
    static constexpr size_t kHuge = size_t(2) << 20;
    std::byte* Bytes = nullptr;
    const size_t Size;
};

/// A world's spare block: a reading whose arrays are all gone leaves its block here, and the next
/// reading writes into it, already mapped, instead of asking the system for new pages (which it
/// zeroes: that cost more than filling them). One block at most is kept, the largest seen; it
/// lives as long as the world and the last array of any reading.
struct TColumnSpare {
    std::mutex Lock;
    std::unique_ptr<TColumnBlock> Block;

    std::unique_ptr<TColumnBlock> Take(size_t size)
    {
        const std::lock_guard guard(Lock);
        if (Block && Block->Size >= size)
            return std::move(Block);
        return nullptr;
    }
    void Give(std::unique_ptr<TColumnBlock> block)
    {
        const std::lock_guard guard(Lock);
        if (!Block || Block->Size < block->Size)
            Block = std::move(block);
    }
};

/// A world held from Python. The lock keeps two Python threads from changing one world at once;
/// stepping takes it with the GIL released, everything else with the GIL held.
struct TPyWorld {
    std::unique_ptr<TWorld> World = std::make_unique<TWorld>();
    std::mutex Lock;
    std::shared_ptr<TColumnSpare> Spare = std::make_shared<TColumnSpare>();
    /// The ants' columns as last read (a dict of read-only arrays), until the world next changes:
    /// every change (Step, Act) drops it, with the world's lock and the GIL held.
    py::object AntsRead;
};

/// The world's lock, taken with the GIL held: when another thread holds the lock (stepping, which
/// takes the GIL back now and then), the GIL is let go while waiting, so neither waits for ever.
std::unique_lock<std::mutex> Hold(TPyWorld& held)
{
    std::unique_lock lock(held.Lock, std::try_to_lock);
    if (!lock.owns_lock()) {
        py::gil_scoped_release release;
        lock.lock();
    }
    return lock;
}

std::unique_ptr<TPyWorld> NewWorld(uint32_t seed, py::handle data)
{
    auto held = std::make_unique<TPyWorld>();
    held->World->Create(Pictures(data), seed);
    return held;
}

std::unique_ptr<TPyWorld> LoadedWorld(std::string_view bytes, const std::string& name, py::handle data)
{
    auto held = std::make_unique<TPyWorld>();
    held->World->Pictures = Pictures(data);
    if (TStatus status = held->World->LoadState(bytes, name); !status)
        throw py::value_error(status.Message());
    return held;
}

std::unique_ptr<TPyWorld> Load(py::handle source, py::handle data)
{
    if (py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
        py::isinstance<py::memoryview>(source)) {
        const std::string bytes = py::bytes(py::reinterpret_borrow<py::object>(source)).cast<std::string>();
        return LoadedWorld(bytes, "the state bytes", data);
    }
    const std::string path = PathText(source, "source");
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        const py::object missing = py::module_::import("builtins").attr("FileNotFoundError")(
            ENOENT, "no saved state there", path);
        PyErr_SetObject(PyExc_FileNotFoundError, missing.ptr());
        throw py::error_already_set();
    }
    auto held = std::make_unique<TPyWorld>();
    held->World->Pictures = Pictures(data);
    if (TStatus status = held->World->Load(path); !status)
        throw py::value_error(status.Message());
    return held;
}

void Step(TPyWorld& held, py::handle count)
{
    const auto lock = Hold(held);
    TWorld& world = *held.World;
    const int64_t n = WholeNumber(count, "n", 0, kMaxFrame - world.Frame);
    held.AntsRead = py::object();
    // Steps in slices, between which Ctrl+C is heard; the world stays at the frame it reached.
    constexpr int64_t kSlice = 1000;
    for (int64_t done = 0; done < n;) {
        const int64_t slice = std::min(kSlice, n - done);
        {
            py::gil_scoped_release release;
            for (int64_t i = 0; i < slice; ++i)
                world.Step();
        }
        done += slice;
        if (done < n && PyErr_CheckSignals() != 0)
            throw py::error_already_set();
    }
}

/// An action in the runner's grammar: "ACTION" applies now, "T:ACTION" must name the world's frame.
void Act(TPyWorld& held, py::handle value)
{
    const std::string text = Text(value, "action");
    const auto lock = Hold(held);
    TWorld& world = *held.World;
    const bool framed = !text.empty() && text.front() >= '0' && text.front() <= '9';
    TResult<TAction> parsed = ParseAction(framed ? text : std::to_string(world.Frame) + ":" + text);
    if (!parsed)
        throw py::value_error("bad action '" + text + "': " + parsed.Message());
    if (parsed->Frame != world.Frame)
        throw py::value_error("bad action '" + text + "': it is for frame " + std::to_string(parsed->Frame) +
                              ", and the world is at frame " + std::to_string(world.Frame));
    // The runner's own check and message: a refused entry or a point off the playfield.
    if (TStatus checked = CheckAction(world, *parsed); !checked)
        throw py::value_error("'" + text + "': " + checked.Message() + "; nothing changed");
    held.AntsRead = py::object();
    world.Apply(*parsed);
}

/// A reading's block, held by its arrays (as their base): when the last of them goes, the block
/// goes to the world's spare.
struct TColumnOwner {
    std::shared_ptr<TColumnSpare> Spare;
    std::unique_ptr<TColumnBlock> Block;
    ~TColumnOwner()
    {
        if (Block)
            Spare->Give(std::move(Block));
    }
};

/// The ants as columns, one entry per ant in stepping order. One pass over the ants fills every
/// column of one block; the arrays are views of that block, which belongs to them alone (a copy:
/// stepping the world changes nothing in them).
py::dict ReadAnts(const TPyWorld& held)
{
    const TWorld& world = *held.World;
    const size_t n = world.Ants.size();
    constexpr int32_t kSlots = THormiguita::kMemoryCapacity;

    // The columns' places in the block, each on a line of its own.
    size_t size = 0;
    const auto place = [&size, n](size_t itemSize) {
        const size_t at = size;
        size += (n * itemSize + TColumnBlock::kLine - 1) / TColumnBlock::kLine * TColumnBlock::kLine;
        return at;
    };
    const size_t idAt = place(sizeof(uint64_t));
    const size_t xAt = place(sizeof(float)), yAt = place(sizeof(float));
    const size_t dxAt = place(sizeof(float)), dyAt = place(sizeof(float));
    const size_t stateAt = place(sizeof(int32_t)), goalAt = place(sizeof(int32_t));
    const size_t stepsAt = place(sizeof(int32_t)), heardAt = place(sizeof(int32_t));
    const size_t restAt = place(sizeof(int32_t)), loadAt = place(sizeof(int32_t));
    const size_t carryAt = place(sizeof(bool)), trackAt = place(sizeof(bool));
    const size_t memoryAt = place(sizeof(float) * 2 * kSlots);

    auto owner = std::make_unique<TColumnOwner>();
    owner->Spare = held.Spare;
    owner->Block = held.Spare->Take(size);
    if (!owner->Block)
        owner->Block = std::make_unique<TColumnBlock>(size);
    std::byte* const bytes = owner->Block->Bytes;
    uint64_t* const id = reinterpret_cast<uint64_t*>(bytes + idAt);
    float* const x = reinterpret_cast<float*>(bytes + xAt);
    float* const y = reinterpret_cast<float*>(bytes + yAt);
    float* const dx = reinterpret_cast<float*>(bytes + dxAt);
    float* const dy = reinterpret_cast<float*>(bytes + dyAt);
    int32_t* const state = reinterpret_cast<int32_t*>(bytes + stateAt);
    int32_t* const goal = reinterpret_cast<int32_t*>(bytes + goalAt);
    int32_t* const steps = reinterpret_cast<int32_t*>(bytes + stepsAt);
    int32_t* const heard = reinterpret_cast<int32_t*>(bytes + heardAt);
    int32_t* const rest = reinterpret_cast<int32_t*>(bytes + restAt);
    int32_t* const load = reinterpret_cast<int32_t*>(bytes + loadAt);
    bool* const carrying = reinterpret_cast<bool*>(bytes + carryAt);
    bool* const tracked = reinterpret_cast<bool*>(bytes + trackAt);
    float* const memory = reinterpret_cast<float*>(bytes + memoryAt);

    const float none = std::nanf("");
    {
        // The pass reads and writes no Python object: other Python threads run meanwhile.
        py::gil_scoped_release release;
        for (size_t i = 0; i < n; ++i) {
            const THormiguita& ant = *world.Ants[i];
            id[i] = ant.Id;
            x[i] = ant.Position.X;
            y[i] = ant.Position.Y;
            dx[i] = ant.Direction.X;
            dy[i] = ant.Direction.Y;
            state[i] = ant.State;
            goal[i] = ant.Goal;
            steps[i] = ant.Steps;
            heard[i] = ant.BestHeard;
            rest[i] = ant.RestTicks;
            load[i] = ant.LoadTicks;
            carrying[i] = ant.Goal == kGoalNest && ant.State != kLoading;
            tracked[i] = ant.Tracked;
            // Oldest first from the ring's head; the slots beyond the ant's memory size are NaN.
            const int32_t used = std::clamp<int32_t>(ant.MemorySize, 0, kSlots);
            int32_t slot = used > 0 ? ant.MemoryHead : 0;
            if (slot < 0 || slot >= used)
                slot = used > 0 ? ((slot % used) + used) % used : 0;
            float* const out = memory + i * 2 * kSlots;
            for (int32_t k = 0; k < used; ++k) {
                out[2 * k] = ant.Memory[size_t(slot)].X;
                out[2 * k + 1] = ant.Memory[size_t(slot)].Y;
                if (++slot == used)
                    slot = 0;
            }
            for (int32_t k = used; k < kSlots; ++k) {
                out[2 * k] = none;
                out[2 * k + 1] = none;
            }
        }
    }

    const py::capsule base(owner.release(), [](void* owned) { delete static_cast<TColumnOwner*>(owned); });
    const auto count = py::ssize_t(n);
    py::dict out;
    out["id"] = py::array_t<uint64_t>(count, id, base);
    out["x"] = py::array_t<float>(count, x, base);
    out["y"] = py::array_t<float>(count, y, base);
    out["dx"] = py::array_t<float>(count, dx, base);
    out["dy"] = py::array_t<float>(count, dy, base);
    out["state"] = py::array_t<int32_t>(count, state, base);
    out["goal"] = py::array_t<int32_t>(count, goal, base);
    out["carrying"] = py::array_t<bool>(count, carrying, base);
    out["steps"] = py::array_t<int32_t>(count, steps, base);
    out["best_heard"] = py::array_t<int32_t>(count, heard, base);
    out["rest_ticks"] = py::array_t<int32_t>(count, rest, base);
    out["load_ticks"] = py::array_t<int32_t>(count, load, base);
    out["tracked"] = py::array_t<bool>(count, tracked, base);
    out["memory"] = py::array_t<float>({count, py::ssize_t(kSlots), py::ssize_t(2)}, memory, base);
    return out;
}

/// The ants' columns: read once per state of the world and handed out again until it changes.
/// The arrays are shared by every reading of that state, so they are read-only (their base is
/// no buffer, so numpy refuses to make them writable again); each call gives a dict of its own.
py::dict Ants(TPyWorld& held)
{
    const auto lock = Hold(held);
    if (!held.AntsRead) {
        py::dict read = ReadAnts(held);
        for (const auto& item : read)
            item.second.attr("setflags")("write"_a = false);
        held.AntsRead = std::move(read);
    }
    return py::reinterpret_steal<py::dict>(PyDict_Copy(held.AntsRead.ptr()));
}

py::dict Landmarks(TPyWorld& held)
{
    const auto lock = Hold(held);
    const std::vector<TLandmark*> landmarks = held.World->Landmarks();
    const py::ssize_t n = py::ssize_t(landmarks.size());
    py::list kind;
    py::array_t<float> x(n), y(n), radius(n);
    for (py::ssize_t i = 0; i < n; ++i) {
        const TLandmark& landmark = *landmarks[size_t(i)];
        kind.append(landmark.Kind == TObjectKind::Obstacle ? "stone"
                    : landmark.Kind == TObjectKind::Food   ? "food"
                                                           : "nest");
        x.mutable_at(i) = landmark.Position.X;
        y.mutable_at(i) = landmark.Position.Y;
        radius.mutable_at(i) = landmark.Radius;
    }
    py::dict out;
    out["kind"] = py::module_::import("numpy").attr("array")(kind, "dtype"_a = "U5");
    out["x"] = x;
    out["y"] = y;
    out["radius"] = radius;
    return out;
}

/// The series' metrics as they stand: the counters since the start-up and the head counts.
py::dict SampleDict(const TSeriesSample& sample)
{
    py::dict out;
    out["frame"] = sample.Frame;
    for (const TMetric& metric : Metrics())
        if (metric.InSeries)
            out[metric.Column] = metric.Source == TMetricSource::Counter ? int64_t(sample.Stats.*metric.Counter)
                                                                          : sample.Census.*metric.Census;
    return out;
}

py::dict Stats(TPyWorld& held)
{
    const auto lock = Hold(held);
    return SampleDict(TakeSample(*held.World));
}

py::array_t<uint8_t> Picture(TPyWorld& held)
{
    const auto lock = Hold(held);
    TWorld& world = *held.World;
    world.Compose();
    const QImage& frame = world.Picture();
    const py::ssize_t h = frame.height(), w = frame.width();
    py::array_t<uint8_t> out({h, w, py::ssize_t(3)});
    auto dots = out.mutable_unchecked<3>();
    for (py::ssize_t row = 0; row < h; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(frame.constScanLine(int(row)));
        for (py::ssize_t col = 0; col < w; ++col) {
            dots(row, col, 0) = uint8_t(qRed(line[col]));
            dots(row, col, 1) = uint8_t(qGreen(line[col]));
            dots(row, col, 2) = uint8_t(qBlue(line[col]));
        }
    }
    return out;
}

py::bytes Png(TPyWorld& held)
{
    const auto lock = Hold(held);
    TWorld& world = *held.World;
    world.Compose();
    const std::string png = FramePng(world.Picture());
    if (png.empty())
        throw std::runtime_error("cannot encode the frame as PNG");
    return py::bytes(png);
}

std::unique_ptr<TPyWorld> Copy(TPyWorld& held)
{
    const auto lock = Hold(held);
    auto copy = std::make_unique<TPyWorld>();
    copy->World->Pictures = held.World->Pictures;
    if (TStatus status = copy->World->LoadState(held.World->SaveState(), "the copied world"); !status)
        throw std::runtime_error(status.Message());
    return copy;
}

// ---------------------------------------------------------------------------------------------
// Runs

/// A run as antsim-run runs it with these arguments (its own options, "--series" aside): the
/// series it samples (every K frames as --every says, else every kSeriesEvery), and the state and
/// dump it ends with.
py::tuple RunArgs(const std::vector<std::string>& args, py::handle data)
{
    const TResult<TRunOptions> parsed = ParseRunArguments(args);
    if (!parsed)
        throw py::value_error(parsed.Message());
    TRunOptions options = *parsed;
    TWorld world;
    world.Pictures = Pictures(data.is_none() && !options.DataDir.empty() ? py::str(options.DataDir) : data);
    TRunStart start;
    if (TStatus status = StartRun(options, world, start); !status)
        throw py::value_error(status.Message());
    if (!options.SessionFile.empty() || !options.LoadStateFile.empty())
        if (TStatus status = CheckActionFrames(options, world.Frame); !status)
            throw py::value_error(status.Message());
    const int64_t firstFrame = world.Frame;
    const int64_t lastFrame = firstFrame + options.Ticks;
    std::vector<TAction> actions;
    for (const TRunAction& action : ScriptedActions(start.Session, options, lastFrame))
        actions.push_back(action.Action);
    const int64_t every = options.EveryGiven ? options.Every : kSeriesEvery;
    std::vector<TSeriesSample> samples;
    TStatus played = TStatus::Ok();
    std::atomic<bool> interrupted{false};
    {
        py::gil_scoped_release release;
        TPlayback playback(std::move(actions));
        TPlayHooks hooks;
        hooks.AtFrame = [&](const TWorld& at) {
            if ((at.Frame - firstFrame) % every == 0)
                samples.push_back(TakeSample(at));
            return TStatus::Ok();
        };
        hooks.Stop = [&] {
            if ((world.Frame - firstFrame) % 1000 != 999)
                return false;
            py::gil_scoped_acquire acquire;
            interrupted = PyErr_CheckSignals() != 0;
            return interrupted.load();
        };
        played = PlayTo(world, playback, lastFrame, hooks);
    }
    if (interrupted)
        throw py::error_already_set();
    if (!played)
        throw std::runtime_error(played.Message());
    return py::make_tuple(py::bytes(SeriesCsv(samples)), py::bytes(world.SaveState()), py::bytes(AntsCsv(world)),
                          start.CutShort);
}

// ---------------------------------------------------------------------------------------------
// Sweeps

struct TSweepPlan {
    TSweepOptions Options;
    TSweepSetup Setup;
};

/// A sweep as antsim-sweep reads it from these arguments (its grid and shared run; no outputs).
TSweepPlan PlanSweep(const std::vector<std::string>& args, py::handle data)
{
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--out", "unwritten.csv"}); // the table comes back to Python instead
    TResult<TSweepOptions> parsed = ParseSweepArguments(all);
    if (!parsed)
        throw py::value_error(parsed.Message());
    TSweepPlan plan;
    plan.Options = std::move(*parsed);
    plan.Setup.Pictures =
        Pictures(data.is_none() && !plan.Options.DataDir.empty() ? py::str(plan.Options.DataDir) : data);
    // A speed beyond the playfield's limit would be refused by every run: refused here, as antsim-sweep does.
    TWorld probe;
    probe.Create(plan.Setup.Pictures);
    for (const TSweepParameter& parameter : plan.Options.Grid.Parameters)
        for (const std::string& value : parameter.Values)
            if (const std::optional<float> speed = ParseSpeed(value);
                parameter.Kind == TAction::TKind::Speed && speed && !probe.SpeedFits(*speed))
                throw py::value_error("the speed field does not take '" + value + "': at most " +
                                      FormatReal(probe.MaxSpeed()) +
                                      " in magnitude (the longest step the playfield holds)");
    plan.Setup.Ticks = plan.Options.Ticks;
    for (const TRunAction& action : plan.Options.Actions)
        plan.Setup.Actions.push_back(action.Action);
    return plan;
}

py::tuple TableTuple(const TSweepTable& table)
{
    return py::make_tuple(table.Columns, table.Rows);
}

/// The number of runs of the sweep the arguments describe (checking them all).
size_t SweepRuns(const std::vector<std::string>& args, py::handle data)
{
    return PlanSweep(args, data).Options.Grid.RunCount();
}

/// Run `index` of the sweep alone: its table (columns, one row).
py::tuple SweepOne(const std::vector<std::string>& args, py::handle indexValue, py::handle data)
{
    const TSweepPlan plan = PlanSweep(args, data);
    const TSweepGrid& grid = plan.Options.Grid;
    const size_t index = size_t(WholeNumber(indexValue, "index", 0, int64_t(grid.RunCount()) - 1));
    std::vector<std::optional<TRunMetrics>> results(grid.RunCount());
    {
        py::gil_scoped_release release;
        const std::atomic<bool> stop{false};
        std::atomic<int64_t> frames{0};
        results[index] = RunSweepRun(plan.Setup, grid, grid.Run(index), stop, frames);
    }
    return TableTuple(SweepTable(grid, results));
}

/// Every run on `jobs` threads (0: one per core); `progress(runs_done, runs, frames_done, frames)`
/// is called now and then with the GIL held; Ctrl+C stops the sweep.
py::tuple SweepAll(const std::vector<std::string>& args, py::handle jobsValue, py::object progress, py::handle data)
{
    const TSweepPlan plan = PlanSweep(args, data);
    unsigned jobs = unsigned(WholeNumber(jobsValue, "jobs", 0, 4096));
    if (jobs == 0)
        jobs = plan.Options.Jobs > 0 ? plan.Options.Jobs : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<bool> stop{false};
    bool interrupted = false;
    std::optional<py::error_already_set> failure;
    std::vector<std::optional<TRunMetrics>> results;
    {
        py::gil_scoped_release release;
        results = RunSweep(plan.Setup, plan.Options.Grid, jobs, stop, [&](const TSweepProgress& state) {
            py::gil_scoped_acquire acquire;
            if (failure || interrupted)
                return;
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                stop = true;
                failure.emplace();
                return;
            }
            if (progress.is_none())
                return;
            try {
                progress(state.RunsDone, state.Runs, state.FramesDone, state.Frames);
            } catch (py::error_already_set& error) {
                failure.emplace(std::move(error));
                stop = true;
            }
        });
    }
    if (failure)
        throw *failure;
    return TableTuple(SweepTable(plan.Options.Grid, results));
}

} // namespace

PYBIND11_MODULE(_antsim, m)
{
    m.doc() = "The antsim simulation: worlds, runs and sweeps, bit for bit as antsim-run and antsim-sweep.";
    // Pictures are read and drawn through Qt's image classes, which want an application object;
    // no screen is used.
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QuietRuntimeFolderNotice();
        static int argc = 1;
        static char name[] = "antsim";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }

    m.attr("MAX_FRAME") = kMaxFrame;
    m.attr("MAX_ANTS") = kMaxAntCount;
    m.def("default_data_folder", &DefaultDataFolder,
          "The folder the pictures are read from when none is given: the working folder when it "
          "holds them, else the installed ones (as for antsim-run).");
    m.def("series_columns", [] {
        std::vector<std::string> columns{"frame"};
        for (const TMetric& metric : Metrics())
            if (metric.InSeries)
                columns.push_back(metric.Column);
        return columns;
    });

    py::class_<TPyWorld>(m, "World", "One running simulation, as the window and antsim-run run it.")
        .def(py::init([](py::object seed, py::object data) {
                 return NewWorld(uint32_t(WholeNumber(seed, "seed", 0, 4294967295LL)), data);
             }),
             "seed"_a = 0, "data"_a = py::none(),
             "The start-up with the random source at `seed`, over the pictures in the folder `data` "
             "(None: as antsim-run finds them).")
        .def("step", &Step, "n"_a = 1, "Steps the world on `n` frames (other Python threads run meanwhile).")
        .def_property_readonly("frame", [](TPyWorld& held) {
            const auto lock = Hold(held);
            return held.World->Frame;
        })
        .def_property_readonly("seed", [](TPyWorld& held) {
            const auto lock = Hold(held);
            return held.World->StartSeed;
        })
        .def_property_readonly("size", [](TPyWorld& held) {
            const auto lock = Hold(held);
            return py::make_tuple(held.World->Width(), held.World->Height());
        }, "The playfield's (width, height).")
        .def("act", &Act, "action"_a,
             "Applies an action in antsim-run's --at grammar, without the frame or with the world's "
             "own: 'food:300,300', 'stone:X,Y', 'count:1500', 'speed:2'. A refused action raises "
             "ValueError and changes nothing.")
        .def_property_readonly("ants", &Ants,
                               "The ants as numpy columns in stepping order (memory: (n, 5, 2), oldest "
                               "first, NaN beyond an ant's memory size). The arrays are a read-only "
                               "copy of the ants at this state, shared by every reading of it; stepping "
                               "or acting leaves them as they are (use .copy() to change one).")
        .def_property_readonly("landmarks", &Landmarks, "The stones, food heaps and nests in drawing order.")
        .def_property_readonly("stats", &Stats, "The counters since the start-up and the head counts.")
        .def("picture", &Picture, "The picture of the current state as an (H, W, 3) uint8 array.")
        .def("_repr_png_", &Png)
        .def("dump", [](TPyWorld& held) {
            const auto lock = Hold(held);
            return py::bytes(AntsCsv(*held.World));
        }, "The ants as antsim-run --dump writes them (CSV bytes).")
        .def("save", [](TPyWorld& held) {
            const auto lock = Hold(held);
            return py::bytes(held.World->SaveState());
        }, "The whole state, the bytes of an .antstate file.")
        .def_static("load", &Load, "source"_a, "data"_a = py::none(),
                    "A world from saved state bytes or an .antstate file.")
        .def("copy", &Copy, "An independent world in the same state.")
        .def("__copy__", &Copy)
        .def("__deepcopy__", [](TPyWorld& held, py::handle) { return Copy(held); })
        .def("__repr__", [](TPyWorld& held) {
            const auto lock = Hold(held);
            return "<antsim.World seed=" + std::to_string(held.World->StartSeed) + " frame=" +
                   std::to_string(held.World->Frame) + " ants=" + std::to_string(held.World->Ants.size()) + ">";
        });

    m.def("_run", [](py::handle args, py::handle data) { return RunArgs(TextList(args, "args"), data); }, "args"_a,
          "data"_a = py::none());
    m.def("_sweep_runs", [](py::handle args, py::handle data) { return SweepRuns(TextList(args, "args"), data); },
          "args"_a, "data"_a = py::none());
    m.def("_sweep_one",
          [](py::handle args, py::handle index, py::handle data) {
              return SweepOne(TextList(args, "args"), index, data);
          },
          "args"_a, "index"_a, "data"_a = py::none());
    m.def("_sweep_all",
          [](py::handle args, py::handle jobs, py::object progress, py::handle data) {
              return SweepAll(TextList(args, "args"), jobs, std::move(progress), data);
          },
          "args"_a, "jobs"_a = 0, "progress"_a = py::none(), "data"_a = py::none());
}
