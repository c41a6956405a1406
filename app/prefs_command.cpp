/*
 * Lists a progress store or writes one value into it from the shell. The words are sorted and
 * checked in full before the store is opened, read-only in spirit for dump and as the game opens
 * it for set. A parsed number is carried from the check to the write in an optional, which also
 * picks the setter. Bad usage gives 2, and a store that cannot be located, opened or written gives
 * 1.
 */
#include "app/prefs_command.hpp"

#include "platform/prefs_store.hpp"
#include "platform/text_format.hpp"
#include "platform/utf8_text.hpp"

#include <optional>
#include <ostream>

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// Takes a stream because help that was asked for goes to standard output, while help after a
// mistake goes to the error stream. The default path is looked up at that moment, so the text
// shows the one that would be used, or why there is none.
void printUsage(std::ostream& os) {
    os << "usage: zolt prefs dump [--prefs PATH]\n"
          "       zolt prefs set [--prefs PATH] KEY int|float|string VALUE\n";
    if (const auto path = engine::defaultPrefsPath()) os << "PATH defaults to " << path->string() << "\n";
    else os << "PATH has no default here: " << engine::kNoDefaultPrefsPath << "\n";
}

int badUsage(std::ostream& err, const std::string& why) {
    err << "zolt prefs: " << why << '\n';
    printUsage(err);
    return kBadUsage;
}

// One line per key: texts are escaped, so tabs, line breaks and bytes that are not UTF-8 can
// neither split the listing nor garble it.
int dump(engine::PrefsStore& store, std::ostream& out) {
    for (const engine::PrefsStore::Entry& e : store.entries()) {
        out << engine::escapedLine(e.key) << '\t';
        // The type words are the same three that set accepts; a whole number 5 under the key
        // volume lists as volume, int and 5 with tabs between.
        switch (e.type) {
        case engine::PrefsStore::Entry::Type::Int: out << "int\t" << e.i; break;
        case engine::PrefsStore::Entry::Type::Float: out << "float\t" << engine::formatFloat(e.f); break;
        case engine::PrefsStore::Entry::Type::String: out << "string\t" << engine::escapedLine(e.s); break;
        }
        out << '\n';
    }
    return kOk;
}

} // namespace

int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return badUsage(err, "missing command (dump or set)");
    const std::string& command = args[0];
    if (command == "help" || command == "--help" || command == "-h") {
        printUsage(out);
        return kOk;
    }
    if (command != "dump" && command != "set") return badUsage(err, "unknown command '" + command + "'");

    std::optional<std::string> path;
    std::vector<std::string> words;
    // --prefs may stand anywhere after the command, and the other words keep their order: `set
    // volume --prefs p.db int 5` leaves volume, int and 5.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--prefs") {
            if (i + 1 >= args.size()) return badUsage(err, "--prefs needs a file path");
            // Refused, not overwritten, so there is no doubt which file a set will change.
            if (path) return badUsage(err, "--prefs given twice");
            path = args[++i];
            if (path->empty()) return badUsage(err, "--prefs needs a file path");
        } else {
            words.push_back(args[i]);
        }
    }

    // Check the words before touching the file, so a typo never creates or moves a store.
    std::optional<int> intValue;
    std::optional<float> floatValue;
    if (command == "dump") {
        if (!words.empty()) return badUsage(err, "dump takes no arguments besides --prefs");
    } else {
        // The count is exact, so a text with spaces has to reach the program as one quoted word.
        if (words.size() != 3) return badUsage(err, "set needs KEY TYPE VALUE");
        const std::string& key = words[0];
        const std::string& type = words[1];
        const std::string& value = words[2];
        if (key.empty()) return badUsage(err, "the key must not be empty");
        if (type == "int") {
            intValue = engine::parseInt(value);
            if (!intValue) return badUsage(err, "'" + value + "' is not a whole number that fits an int");
        } else if (type == "float") {
            floatValue = engine::parseFloat(value);
            if (!floatValue) return badUsage(err, "'" + value + "' is not a float");
        } else if (type != "string") {
            return badUsage(err, "unknown type '" + type + "' (use int, float or string)");
        }
    }

    // A path on the command line wins over the default. Having neither is a failure of the
    // surroundings, not of the words, so it gives 1 without the usage text.
    const auto file = path ? std::optional<std::filesystem::path>(*path) : engine::defaultPrefsPath();
    if (!file) {
        err << "zolt prefs: " << engine::kNoDefaultPrefsPath << '\n';
        return kFailed;
    }
    // A dump only looks: it never creates, moves or rolls back a file, whatever state it is in.
    auto store = engine::PrefsStore::open(*file, err,
                                          command == "dump" ? engine::PrefsStore::OpenMode::Inspect
                                                            : engine::PrefsStore::OpenMode::Game);
    if (!store) return kFailed;
    if (command == "dump") return dump(*store, out);

    const std::string& key = words[0];
    // These test whether a number was parsed, not its value, so `set volume int 0` still goes to
    // setInt.
    if (intValue) store->setInt(key, *intValue);
    else if (floatValue) store->setFloat(key, *floatValue);
    else store->setString(key, words[2]);
    // Flushed before lastError is read, so that a failed write reaches the exit code.
    store->flush();
    if (!store->lastError().empty()) {
        err << "zolt prefs: could not write " << key << ": " << store->lastError() << '\n';
        return kFailed;
    }
    return kOk;
}
