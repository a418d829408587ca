/*
 * Starts external programs fully detached from this process and routes the desktop shell's
 * document, folder and program requests to them. startDetached resolves the program in PATH before
 * forking, then forks a middle process that makes a new session and forks again, and the
 * grandchild runs execve; a close-on-exec pipe tells the parent whether that exec happened.
 * Documents and folders go to xdg-open, a desktop entry is parsed into its command and folder, and
 * any other path must be an executable regular file.
 */
#include "platform/Shell.h"

#include "platform/DesktopEntry.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace quenlar {

namespace {

bool isExecutableFile(const std::string &path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program's file: a name with a "/" as it is, otherwise the first executable in PATH.
// Looked up before forking, so the child only calls what is safe after fork.
std::string resolveProgram(const std::string &program) {
    if (program.find('/') != std::string::npos)
        return program;
    const char *path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty PATH entry, as in "/bin::/usr/bin", stands for the current folder.
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return {};
}

bool openWithDesktop(const std::string &path) {
    return startDetached({"xdg-open", path}, {});
}

} // namespace

bool startDetached(const std::vector<std::string> &arguments, const std::string &folder) {
    if (arguments.empty())
        return false;
    const std::string program = resolveProgram(arguments[0]);
    if (program.empty())
        return false;
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    // O_CLOEXEC is what makes success visible: a successful execve closes the grandchild's write
    // end, so the parent's read sees end of file (0) once the middle process has exited too.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // The middle process: a new session, one more fork, and gone, so that the program
        // becomes init's child and never this process's zombie.
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0)
            ::_exit(grandchild < 0 ? 1 : 0);
        // The mask is emptied because a forked process inherits the caller's blocked signals and
        // execve keeps them.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (const int null = ::open("/dev/null", O_RDONLY); null >= 0) {
            ::dup2(null, STDIN_FILENO);
            if (null != STDIN_FILENO)
                ::close(null);
        }
        int error = 0;
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            error = errno;
        else {
            ::execve(program.c_str(), argv.data(), environ);
            error = errno;
        }
        // A failed chdir or execve sends its errno through the pipe, so the parent reads a
        // non-zero byte count and reports failure.
        [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    // Only the middle process is waited for, and it exits right after its fork, so this does not
    // wait on the started program.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    const bool middleOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Both conditions must hold: the middle process exited with 0, meaning its second fork worked,
    // and nothing came through the pipe.
    return middleOk && got == 0;
}

bool DesktopShell::openDocument(const std::string &path) {
    return openWithDesktop(path);
}

bool DesktopShell::openFolder(const std::string &path) {
    return openWithDesktop(path);
}

bool DesktopShell::startProgram(const std::string &path, const std::string &workingFolder) {
    if (isDesktopEntryPath(path)) {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return false;
        std::ostringstream text;
        text << file.rdbuf();
        const auto entry = parseDesktopEntry(text.str());
        if (!entry)
            return false;
        return startDetached(entry->arguments, entry->folder.empty() ? workingFolder : entry->folder);
    }
    if (!isExecutableFile(path))
        return false;
    return startDetached({path}, workingFolder);
}

} // namespace quenlar
