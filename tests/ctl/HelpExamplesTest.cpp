// Every example in `quenlar-ctl COMMAND --help` runs as written and succeeds.
//
// The examples of one command run in order, in a fresh folder that is also their home folder
// ("~"), on the virtual keyboard with a fresh data folder: the test puts --device=virtual:STATE
// and --data-dir=DIR before each example's own options (an example naming its own --device
// keeps it, the last one counting). The only files an example may expect are those a user would
// have at hand and that the test makes: the folder ~/Music, the document ~/notes.txt and the
// macro text greeting.txt. Anything else an example reads, an earlier example of the same help
// wrote. `listen` and `openrgb-server` run until interrupted and have no examples.

#include "CtlRunner.h"

#include "Commands.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace quenlar;
using namespace quenlar::testing;
namespace fs = std::filesystem;

namespace {

// The words of a command line as a POSIX shell splits them: blanks separate, '...' and "..."
// group (inside "..." a backslash takes the next of " \ $ ` literally), a backslash outside
// quotes takes the next character, an unquoted word starting with "#" begins a comment, and
// "~/" at the start of an unquoted word is the home folder. Nothing else is expanded: an
// example that needs more than this is not one a user can paste.
std::vector<std::string> shellWords(const std::string &line, const std::string &home) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '#' && !inWord) {
            break;
        } else if (c == '\'') {
            const auto end = line.find('\'', i + 1);
            EXPECT_NE(end, std::string::npos) << "unterminated quote: " << line;
            word += line.substr(i + 1, end - i - 1);
            i = end;
            inWord = true;
        } else if (c == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size() &&
                    std::string("\"\\$`").find(line[i + 1]) != std::string::npos)
                    ++i;
                word += line[i];
            }
            inWord = true;
        } else if (c == '\\' && i + 1 < line.size()) {
            word += line[++i];
            inWord = true;
        } else if (c == '~' && !inWord && (i + 1 == line.size() || line[i + 1] == '/')) {
            word += home;
            inWord = true;
        } else {
            EXPECT_EQ(std::string("$`;&|<>*?()").find(c), std::string::npos)
                << "a character the shell would act on: " << line;
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// The example lines of a help text: those after "Examples:", each "  quenlar-ctl ARGS".
std::vector<std::string> examplesIn(const std::string &help) {
    std::vector<std::string> examples;
    std::istringstream lines(help);
    bool inExamples = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "Examples:")
            inExamples = true;
        else if (inExamples && line.rfind("  quenlar-ctl ", 0) == 0)
            examples.push_back(line.substr(2));
        else if (inExamples)
            ADD_FAILURE() << "not an example line after Examples: \"" << line << "\"";
    }
    return examples;
}

// quenlar-ctl with these words (after its name), in `folder` with HOME there; its exit status,
// or -1 when it had not ended after a minute (then it is killed).
int runIn(const fs::path &folder, const std::vector<std::string> &words, const fs::path &output) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::setenv("HOME", folder.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME"); // the autostart examples write under the home folder
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        std::vector<std::string> copies = words;
        std::string program = QUENLAR_CTL_PATH;
        std::vector<char *> argv{program.data()};
        for (auto &word : copies)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kRunDeadlineSeconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(HelpExamples, ShellWordsAreSplitAsAShellWould) {
    EXPECT_EQ(shellWords("quenlar-ctl assign \"Caps Lock\" key LCtrl", "/h"),
              (std::vector<std::string>{"quenlar-ctl", "assign", "Caps Lock", "key", "LCtrl"}));
    EXPECT_EQ(shellWords("paint 1 Esc '#FF0000' Q #FF0000 is a comment", "/h"),
              (std::vector<std::string>{"paint", "1", "Esc", "#FF0000", "Q"}));
    EXPECT_EQ(shellWords("file ~/notes.txt a~/b \"~/c\"", "/h"),
              (std::vector<std::string>{"file", "/h/notes.txt", "a~/b", "~/c"}));
}

TEST(HelpExamples, EveryExampleOfEveryCommandRunsAsWritten) {
    for (const auto &command : ctl::commands()) {
        const std::string name = command.name;
        SCOPED_TRACE("quenlar-ctl " + name + " --help");
        const CtlOutcome help = runCtl({name, "--help"});
        ASSERT_EQ(help.status, 0) << help.err;
        const auto examples = examplesIn(help.out);
        if (name == "listen" || name == "openrgb-server") {
            EXPECT_TRUE(examples.empty()) << name << " runs until interrupted: this test cannot run its examples";
            continue;
        }
        EXPECT_FALSE(examples.empty()) << "no examples";

        TempFolder home("quenlar-examples");
        fs::create_directories(home / "Music");
        writeText(home / "notes.txt", "notes\n");
        writeText(home / "greeting.txt", "H dn\n50 ms\nH up\nI dn\nI up\n");
        const std::vector<std::string> options = {"--device=virtual:" + (home / "keyboard.state").string(),
                                                  "--data-dir=" + (home / "data").string()};
        for (const std::string &example : examples) {
            auto words = shellWords(example, home.path().string());
            ASSERT_GE(words.size(), 2u) << example;
            ASSERT_EQ(words[0], "quenlar-ctl") << example;
            words.erase(words.begin());
            words.insert(words.begin(), options.begin(), options.end());
            const fs::path output = home / "output.txt";
            EXPECT_EQ(runIn(home.path(), words, output), 0) << example << "\n" << readText(output);
        }
    }
}
