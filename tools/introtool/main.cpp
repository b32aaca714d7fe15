// introtool: edits the configuration image inside a copy of an intro,
// round-trips it through an editable folder, and captures intros and modules.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "tools/common/files.h"
#include "tools/common/numbers.h"
#include "tools/introtool/commands.h"
#include "tools/introtool/edits.h"
#include "tools/introtool/intro_file.h"
#include "tools/introtool/player_commands.h"
#include "tools/introtool/render.h"

#include <unistd.h>

namespace {

// A seed: decimal digits, at most 4294967295.
bool ParseSeed(const std::string& text, uint32_t* seed) {
    // The ten-digit bound keeps stoull from throwing on overflow. For example, "4294967296" passes
    // this check but fails the UINT32_MAX test below, while "-1", " 7" and "1e3" fail here.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long long value = std::stoull(text);
    if (value > UINT32_MAX) return false;
    *seed = uint32_t(value);
    return true;
}

// What the command line fills in, and the chosen command's result; the
// subcommands' callbacks run the command with it after parsing.
struct Arguments {
    // Set by the callback of whichever subcommand ran, and returned by main as the exit status.
    tool::Status status;
    // Every command runs only one subcommand, so several of them share these strings. The intro
    // and base fields default to the intro beside the tool, so show and build can run without
    // INTRO or --base.
    std::string intro = tool::DefaultIntroPath(), out, slot, file, folder, base = tool::DefaultIntroPath();
    bool json = false;
    std::vector<std::string> assignments;
    std::string webFolder = tool::DefaultWebFolder();
    tool::RenderOptions render;
    // These are kept as text so that the render callback can reject malformed input with its own
    // message. An empty string means the option was not given, and the matching RenderOptions
    // field is left as it is.
    std::string size = "800x600", seconds, seed;
    bool progress = false;
    std::string module;
    bool noLoop = false;
    tool::RenderAudioOptions audio;
    // This is parsed in the render-audio callback. When the option is absent, audio.seconds keeps
    // whatever value RenderAudioOptions holds.
    std::string audioSeconds;
    std::string musicFile;
    bool musicJson = false;
};

// show, set, import, extract, export, web and build.
void AddEditCommands(CLI::App& app, Arguments& a) {
    using namespace tool;
    CLI::App* show = app.add_subcommand("show", "Print every block and field of an intro's configuration and a summary of each slot");
    // Only show and render take an optional INTRO. The other commands require it, so they never
    // fall back to the default path.
    show->add_option("INTRO", a.intro, "the intro executable (default: the intro built beside introtool)");
    show->add_flag("--json", a.json, "print JSON");
    // Every callback captures the Arguments by reference, so they must outlive app.parse. In main
    // they do.
    show->callback([&a] { a.status = ShowIntro(a.intro, a.json); });

    CLI::App* set = app.add_subcommand("set", "Change fields, writing a new executable");
    set->add_option("INTRO", a.intro, "the intro executable")->required();
    // Every ASSIGNMENT after INTRO is collected, in order, into assignments.
    set->add_option("ASSIGNMENT", a.assignments, "MARKER.FIELD=VALUE; FIELD is a name or a number from 1 (STARDAT.mode=9)")
        ->required();
    set->add_option("-o,--output", a.out, "the new executable")->required();
    set->callback([&a] { a.status = SetFields(a.intro, a.assignments, a.out); });

    CLI::App* import = app.add_subcommand("import", "Put a bitmap, text or XM file into a slot, writing a new executable");
    import->add_option("INTRO", a.intro, "the intro executable")->required();
    import->add_option("SLOT", a.slot, "the slot's marker (LOG1IMG, SCR2TXT, MUSIDAT ...)")->required();
    import->add_option("FILE", a.file, "the file to put in")->required();
    import->add_option("-o,--output", a.out, "the new executable")->required();
    import->callback([&a] { a.status = ImportSlot(a.intro, a.slot, a.file, a.out); });

    CLI::App* extract = app.add_subcommand("extract", "Write a slot's content out to a file");
    extract->add_option("INTRO", a.intro, "the intro executable")->required();
    extract->add_option("SLOT", a.slot, "the slot's marker")->required();
    extract->add_option("FILE", a.file, "the file to write")->required();
    extract->callback([&a] { a.status = ExtractSlot(a.intro, a.slot, a.file); });

    CLI::App* exportCommand = app.add_subcommand("export", "Turn an intro into an editable folder (config.toml and slot files)");
    exportCommand->add_option("INTRO", a.intro, "the intro executable")->required();
    exportCommand->add_option("DIR", a.folder, "the folder to write")->required();
    exportCommand->callback([&a] { a.status = ExportIntro(a.intro, a.folder); });

    CLI::App* web = app.add_subcommand("web", "Make a web page that plays an intro (index.html, intro.js, intro.wasm)");
    // The help text says a page's intro.wasm is also accepted here. WriteWebPage decides what it
    // accepts.
    web->add_option("INTRO", a.intro, "the intro executable (or a page's intro.wasm)")->required();
    web->add_option("-o,--output", a.folder, "the folder to write")->required();
    web->add_option("--web", a.webFolder, "the web build's files (default: web/ beside introtool, made by scripts/build-web)");
    web->callback([&a] { a.status = WriteWebPage(a.intro, a.folder, a.webFolder); });

    CLI::App* build = app.add_subcommand("build", "Make an intro from an editable folder");
    build->add_option("DIR", a.folder, "the folder with config.toml")->required();
    build->add_option("-o,--output", a.out, "the new executable")->required();
    // Without --base, the configuration from the folder replaces the one in the intro beside
    // introtool.
    build->add_option("--base", a.base, "the executable whose configuration is replaced (default: the intro beside introtool)");
    build->callback([&a] { a.status = BuildIntro(a.folder, a.out, a.base); });
}

// render: its options checked, then the capture.
void AddRenderCommand(CLI::App& app, Arguments& a) {
    using namespace tool;
    // Setting this before parsing gives render the same default as the other commands. An INTRO
    // argument overwrites it.
    a.render.intro = DefaultIntroPath();
    CLI::App* renderCommand = app.add_subcommand("render", "Capture an intro to an MP4, or to PNG frames and a WAV");
    renderCommand->add_option("INTRO", a.render.intro, "the intro executable (default: the intro built beside introtool)");
    renderCommand->add_option("-o,--output", a.render.out, "an .mp4 file, or a folder for PNG frames and audio.wav")->required();
    renderCommand->add_option("--seconds", a.seconds, "length of the capture (default 10)");
    renderCommand->add_option("--size", a.size, "frame size WIDTHxHEIGHT, scaled from 800x600 (default 800x600)");
    renderCommand->add_option("--seed", a.seed, "seed of the intro's random numbers, 0 ... 4294967295 (default 1)");
    renderCommand->add_flag("--progress", a.progress, "show the progress bar even when standard error is no terminal");
    // The checks run in the order size, seconds, seed. The first bad option sets a usage failure
    // and returns, so the capture never starts.
    renderCommand->callback([&a] {
        if (!ParseSize(a.size, &a.render.width, &a.render.height)) {
            a.status = Fail(Error::Usage, "", "--size takes WIDTHxHEIGHT in decimal, not '" + a.size + "'");
            return;
        }
        // An empty string means --seconds was not given, and render.seconds keeps its preset
        // value.
        if (!a.seconds.empty() && !ParseDecimal(a.seconds, &a.render.seconds)) {
            a.status = Fail(Error::Usage, "", "--seconds takes a decimal number, not '" + a.seconds + "'");
            return;
        }
        if (!a.seed.empty() && !ParseSeed(a.seed, &a.render.seed)) {
            a.status = Fail(Error::Usage, "", "--seed takes a decimal integer from 0 to 4294967295, not '" + a.seed + "'");
            return;
        }
        // The bar is drawn when --progress is given or when standard error (descriptor 2) is a
        // terminal.
        a.render.progress = a.progress || isatty(2);
        a.status = RenderIntro(a.render);
    });
}

// play, render-audio and check-music.
void AddMusicCommands(CLI::App& app, Arguments& a) {
    using namespace tool;
    CLI::App* play = app.add_subcommand("play", "Play an XM module through the audio device with the intro's player");
    play->add_option("FILE", a.module, "the .xm module")->required();
    play->add_flag("--no-loop", a.noLoop, "stop at the end of the order list");
    play->callback([&a] { a.status = PlayModule(a.module, a.noLoop); });

    CLI::App* renderAudio = app.add_subcommand("render-audio", "Render an XM module offline to a 48 kHz 16-bit stereo WAV");
    renderAudio->add_option("FILE", a.audio.module, "the .xm module")->required();
    renderAudio->add_option("-o,--output", a.audio.out, "the .wav file, - for standard output")->required();
    renderAudio->add_option("--seconds", a.audioSeconds, "length (default: to the song's end with --no-loop, else 60)");
    renderAudio->add_flag("--no-loop", a.audio.noLoop, "end where the song would start again (after its last row, or at a jump back)");
    renderAudio->add_option("--rows", a.audio.rows, "also write the row timeline (frame, order, pattern, row) as TSV");
    renderAudio->callback([&a] {
        // Unlike render, this callback also rejects zero and negative lengths. For example, "0"
        // parses but fails the check, so RenderAudio never runs.
        if (!a.audioSeconds.empty() && (!ParseDecimal(a.audioSeconds, &a.audio.seconds) || a.audio.seconds <= 0)) {
            a.status = Fail(Error::Usage, "", "--seconds takes a decimal number above 0, not '" + a.audioSeconds + "'");
            return;
        }
        // The bar needs standard error to be a terminal. It also stays off when the WAV itself
        // goes to standard output ("-"), whatever the terminal.
        a.audio.progress = isatty(2) && a.audio.out != "-";
        a.status = RenderAudio(a.audio);
    });

    CLI::App* checkMusic = app.add_subcommand(
        "check-music", "List where an XM module will sound different in the intro than in a tracker, and why");
    checkMusic->add_option("FILE", a.musicFile, "the .xm module")->required();
    checkMusic->add_flag("--json", a.musicJson, "print JSON");
    // check-music reads the file and prints its findings, as text lines or as JSON with --json.
    checkMusic->callback([&a] { a.status = CheckMusicFile(a.musicFile, a.musicJson); });
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tool;
    SetProgramName("introtool");
    InstallSignalCleanup();
    CLI::App app{"introtool: make a new intro from an existing one without rebuilding, and capture intros and music"};
    // Exactly one subcommand must be given. With none, parse throws, and the usage message below
    // is returned.
    app.require_subcommand(1);
    // Arguments lives in main, so the references the callbacks capture stay valid for the whole
    // parse.
    Arguments arguments;
    AddEditCommands(app, arguments);
    AddRenderCommand(app, arguments);
    AddMusicCommands(app, arguments);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A parse error with exit code 0, as for --help, lets CLI11 print its output and exit
        // normally. Every other parse error becomes a usage failure pointing at --help.
        if (e.get_exit_code() == 0) return app.exit(e);
        return Report(Fail(Error::Usage, "", std::string(e.what()) + " (see introtool --help)"));
    }
    // When parsing succeeds, the one subcommand callback has already run, and its status decides
    // the exit code through Report.
    return Report(arguments.status);
}
