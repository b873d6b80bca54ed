/*
 * Turns the words of the command line into a LaunchOptions, or into an error of one sentence.
 * Parse walks the words once from left to right: the branch for an option fetches its value,
 * checks it and stores it, and the first error ends the walk. Rules that join two options wait
 * until all words are read, so the options may come in either order. Nothing is printed here and
 * nothing exits. Callers must look at the error before they use the options, since a failed parse
 * leaves them partly filled, even with the refused value.
 */
#include "app/LaunchOptions.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zv {

namespace {

// Succeeds only when the whole text is one number that fits T: "12x", " 12" and "+12" all fail.
// After a failure `out` may still have changed ("12x" leaves 12 in it). Negative whole numbers
// pass for int, and "inf" and "nan" pass for float, so callers test the range themselves.
template <class T>
bool ParseNumber(std::string_view text, T& out)
{
    if (text.empty()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Both limits are inclusive and hold for width and height alike: 240x8192 passes, 239x8192 does
// not.
constexpr int kSmallestWindow = 240;
constexpr int kLargestWindow = 8192;

} // namespace

// The view points at a string literal, so it stays valid for the whole run. The option names here
// and those compared in Parse are separate copies: a new or renamed option has to change in both.
std::string_view LaunchOptions::Usage()
{
    return "usage: zorvane [options]\n"
           "  --help             show this text and exit\n"
           "  --version          print the version and exit\n"
           "  --headless         run without a window or sound device\n"
           "  --frames N         run N frames, then exit (headless default: 600)\n"
           "  --seed N           seed of the shared random generator (default: from the clock)\n"
           "  --data-dir DIR     where progress and settings are kept\n"
           "                     (default: $XDG_DATA_HOME/zorvane or ~/.local/share/zorvane)\n"
           "  --assets DIR       folder with guns.json, levels/ and config.json\n"
           "  --config FILE      configuration file (default: <assets>/config.json)\n"
           "  --dump-prefs       print every stored preference (key, kind, value), then exit\n"
           "  --level N          start level scene N straight away, without the menu\n"
           "  --gun I            with the gun at catalogue index I (default 0)\n"
           "  --platform NAME    desktop (default) or android\n"
           "  --window WxH       open the window at this size, e.g. 720x1280 (default 1280x720)\n"
           "  --fullscreen       fill the whole screen\n"
           "  --gles             draw through OpenGL ES 3.0, as on a phone, in place of desktop OpenGL 3.3\n"
           "  --screenshot FILE  draw the frames, then write the last one to FILE (PNG); with --frames\n"
           "  --brightness-every SECONDS\n"
           "                     in a window, read the world's picture (without the HUD) this often while a\n"
           "                     level is played; when it ends print 'brightness level N torch on|off\n"
           "                     samples K mean L', L the mean luma 0-255\n"
           "  --autoplay         the built-in pilot plays the menu and the levels, one line per level\n"
           "  --levels A-B       the level scenes the pilot plays (default: all of them)\n"
           "  --name NAME        the leaderboard name the pilot submits\n"
           "  --pace PACE        perfect (default): the pilot reads the game and aims at once; human: it\n"
           "                     sees, hears, reacts, turns and aims only as a person could\n"
           "  --view NAME        show one monster, gun or prop turning on a plain stage: Left/Right (or P/N)\n"
           "                     step through its clips, Space stops the turning; --view list (or no\n"
           "                     NAME) prints the names there are\n"
           "  --clip NAME|N      with --view, start on this clip: its name or its number from 1\n"
           "  --at SECONDS|end   with --view, hold every clip at this time (end: its last pose)\n"
           "  --pad              in a window, the pilot plays the levels through a virtual game controller\n"
           "                     (sticks, triggers, buttons) instead of touches, keys and mouse\n";
}

// Expects the words after the program's name; with none, the defaults come back without an error.
// An option given twice keeps its last value, so "--frames 5 --frames 9" runs 9.
LaunchOptions::Result LaunchOptions::Parse(std::span<const std::string_view> arguments)
{
    Result result;
    LaunchOptions& o = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::optional<std::string_view> inlineValue;
        // Splits at the first equals sign only, so "--config=a=b.json" keeps "a=b.json" as its
        // value. "--name=" gives an inline value that is empty, which is not the same as having
        // none.
        if (const auto equals = argument.find('='); argument.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
        }
        // An inline value wins and leaves the next word to be read as an option. Otherwise the
        // next word is taken whatever it looks like ("--name --pad" makes "--pad" the name), and
        // stepping the loop's own `i` keeps it from being parsed again.
        const auto takeValue = [&](std::string_view& value) {
            if (inlineValue) {
                value = *inlineValue;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                result.error = std::string(argument) + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        // A switch with a value is refused, so that "--headless=false" does not turn it on.
        const auto flag = [&](bool& target) {
            if (inlineValue) {
                result.error = std::string(argument) + " takes no value";
                return false;
            }
            target = true;
            return true;
        };

        std::string_view value;
        bool ok = true;
        if (argument == "--help" || argument == "-h") {
            ok = flag(o.help);
        } else if (argument == "--version") {
            ok = flag(o.version);
        } else if (argument == "--headless") {
            ok = flag(o.headless);
        } else if (argument == "--autoplay") {
            ok = flag(o.autoplay);
        } else if (argument == "--levels") {
            ok = takeValue(value);
            const auto dash = value.find('-');
            int first = 0;
            int last = 0;
            // `ok` comes first, or the "needs a value" error would be overwritten. The dash test
            // must precede the parsing, because npos + 1 wraps to 0 and the whole text would pass
            // as the last level. "3-3" is a range of one; "3-1" and "0-2" fail.
            if (ok && (dash == std::string_view::npos || !ParseNumber(value.substr(0, dash), first) ||
                       !ParseNumber(value.substr(dash + 1), last) || first < 1 || last < first)) {
                result.error = "--levels expects a range of level scenes like 1-3, not '" + std::string(value) + "'";
                ok = false;
            }
            o.levels = std::pair{first, last};
        } else if (argument == "--pace") {
            ok = takeValue(value);
            if (ok && value != "human" && value != "perfect") {
                result.error = "--pace expects human or perfect, not '" + std::string(value) + "'";
                ok = false;
            }
            o.pace = value == "human" ? PilotPace::Human : PilotPace::Perfect;
        } else if (argument == "--pad") {
            ok = flag(o.pad);
        } else if (argument == "--name") {
            ok = takeValue(value);
            o.name = value;
        } else if (argument == "--dump-prefs") {
            ok = flag(o.dumpPrefs);
        } else if (argument == "--frames") {
            int frames = 0;
            ok = takeValue(value);
            // Zero is accepted and differs from leaving --frames out: the optional then holds 0
            // instead of nothing.
            if (ok && (!ParseNumber(value, frames) || frames < 0)) {
                result.error = "--frames expects a whole number of frames, 0 or more, not '" + std::string(value) + "'";
                ok = false;
            }
            o.frames = frames;
        } else if (argument == "--seed") {
            std::uint64_t seed = 0;
            ok = takeValue(value);
            // No sign test is needed: for an unsigned type from_chars accepts no minus, so "-1"
            // already fails in ParseNumber.
            if (ok && !ParseNumber(value, seed)) {
                result.error = "--seed expects a whole number from 0 to " +
                               std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not '" +
                               std::string(value) + "'";
                ok = false;
            }
            o.seed = seed;
        } else if (argument == "--level" || argument == "--gun") {
            int number = 0;
            ok = takeValue(value);
            // The two options share one check, which covers only the form of the number; whether
            // such a level or gun exists is not looked at here.
            if (ok && (!ParseNumber(value, number) || number < 0)) {
                result.error = std::string(argument) + " expects a whole number, 0 or more, not '" + std::string(value) + "'";
                ok = false;
            }
            (argument == "--level" ? o.level : o.gun) = number;
        } else if (argument == "--platform") {
            ok = takeValue(value);
            if (ok && value != "desktop" && value != "android") {
                result.error = "--platform expects desktop or android, not '" + std::string(value) + "'";
                ok = false;
            }
            o.android = value == "android";
        } else if (argument == "--fullscreen") {
            ok = flag(o.fullscreen);
        } else if (argument == "--gles") {
            ok = flag(o.gles);
        } else if (argument == "--window") {
            ok = takeValue(value);
            const auto x = value.find('x');
            int width = 0;
            int height = 0;
            // "720x1280" splits at index 3 into 720 and 1280. Only a small x separates, and
            // "720x1280x2" fails because "1280x2" is not a whole number.
            if (ok && (x == std::string_view::npos || !ParseNumber(value.substr(0, x), width) ||
                       !ParseNumber(value.substr(x + 1), height) || width < kSmallestWindow || height < kSmallestWindow ||
                       width > kLargestWindow || height > kLargestWindow)) {
                result.error = "--window expects a size like 720x1280, each side from " + std::to_string(kSmallestWindow) +
                               " to " + std::to_string(kLargestWindow) + ", not '" + std::string(value) + "'";
                ok = false;
            }
            o.window = std::pair{width, height};
        } else if (argument == "--brightness-every") {
            float seconds = 0.0f;
            ok = takeValue(value);
            // The range is written as a negated "inside" test so that "nan", which ParseNumber
            // lets through, is refused: every comparison with it is false.
            if (ok && (!ParseNumber(value, seconds) || !(seconds >= 0.1f && seconds <= 60.0f))) {
                result.error = "--brightness-every expects seconds from 0.1 to 60, not '" + std::string(value) + "'";
                ok = false;
            }
            o.brightnessEvery = seconds;
        } else if (argument == "--screenshot") {
            ok = takeValue(value);
            // The ending is compared with its case, so "shot.PNG" is refused.
            if (ok && !value.ends_with(".png")) {
                result.error = "--screenshot expects a file name ending in .png, not '" + std::string(value) + "'";
                ok = false;
            }
            o.screenshot = value;
        } else if (argument == "--view") {
            // The name is optional, so takeValue, which insists on one, does not fit. The next
            // word is taken unless it starts with two dashes: "--view --clip 2" leaves the name
            // empty and still reads --clip.
            const bool nameFollows = i + 1 < arguments.size() && !arguments[i + 1].starts_with("--");
            o.view = inlineValue ? *inlineValue : nameFollows ? arguments[++i] : std::string_view();
            // "list" and no name end up as the same empty text. The optional is still set, which
            // tells this apart from a command line without --view.
            if (o.view == "list") {
                o.view->clear();
            }
        } else if (argument == "--clip") {
            ok = takeValue(value);
            // An empty clip stands for "no --clip" in the check after the loop, so it cannot be
            // allowed as a value.
            if (ok && value.empty()) {
                result.error = "--clip expects a clip's name or its number from 1, not an empty text";
                ok = false;
            }
            o.clip = value;
        } else if (argument == "--at") {
            float seconds = 0.0f;
            ok = takeValue(value);
            // Infinity is kept for "end" alone: the number branch refuses "inf" and "nan" through
            // isfinite, so a typed number cannot be mistaken for it.
            if (ok && value == "end") {
                seconds = std::numeric_limits<float>::infinity();
            } else if (ok && (!ParseNumber(value, seconds) || !std::isfinite(seconds) || seconds < 0.0f)) {
                result.error = "--at expects seconds into the clip, 0 or more, or end, not '" + std::string(value) + "'";
                ok = false;
            }
            o.at = seconds;
        } else if (argument == "--data-dir" || argument == "--assets" || argument == "--config") {
            ok = takeValue(value);
            // These fields are empty when their option is not given, so an empty path could not be
            // told from a missing one.
            if (ok && value.empty()) {
                result.error = std::string(argument) + " expects a path, not an empty text";
                ok = false;
            }
            std::string& target = argument == "--data-dir" ? o.dataDir : argument == "--assets" ? o.assetsDir : o.configFile;
            target = value;
        } else {
            // Quotes the word as typed, since `argument` has lost its "=value" part by now.
            result.error = "unknown option '" + std::string(arguments[i]) + "'";
            ok = false;
        }
        if (!ok) {
            return result;
        }
    }
    // Runs after the loop so that "--clip 2 --view NAME" is as good as the reverse. With both
    // --clip and --at given, the message names --at.
    if (!o.view && (!o.clip.empty() || o.at)) {
        result.error = std::string(o.at ? "--at" : "--clip") + " is for the viewer; add --view NAME";
    } else if (o.view && (o.level || o.autoplay)) {
        result.error = "--view shows one model; it cannot be combined with --level or --autoplay";
    }
    return result;
}

} // namespace zv
