// openrgb-server: the keyboard's lights for OpenRGB SDK clients (OpenRGB, Artemis, scripts on its
// client libraries), while key functions and macros stay with this program.
//
// The sessions (src/openrgb) turn the clients' packets into changes of one image, the mailbox
// (LightingMailbox) merges them, and one writer thread (LightingWriter) sends the newest image with
// the link's write-all, which sends only the sections that differ: a frame of per-LED colours is
// one write of the direct layer, a mode is one lighting write. The link holds the keyboard's lock for every
// sequence, so the window and other quenlar-ctl wait their turn as usual.

#include "CommandLine.h"
#include "CtlTexts.h"
#include "OpenRgbSocketServer.h"

#include "keymap/KeymapFile.h"
#include "model/LockFile.h"
#include "openrgb/LightingMailbox.h"
#include "openrgb/LightingWriter.h"
#include "openrgb/ServerLock.h"
#include "profile/ProfileStore.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace quenlar::ctl {

namespace {

// Set by the signal handler and polled by sockets.serve, which returns once it is true; it is
// atomic because the handler and the serving loop both touch it.
std::atomic<bool> stopRequested{false};

// Installed through std::signal for SIGINT and SIGTERM; all it does is set the flag.
extern "C" void requestServerStop(int) {
    stopRequested = true;
}

struct ServerArguments {
    int port = openrgb::kDefaultPort;
    std::string listen = "127.0.0.1";
    // This value is 1-based, as given on the command line; runServer passes directLayer - 1 to the
    // controller, so 5 becomes layer index 4.
    int directLayer = kCustomLayerCount; // 1..5, shown to the user as DIY1..DIY5
};

// Serialises logLine so that lines from the writer's callbacks, the sessions and the host never
// interleave; endl flushes each line.
std::mutex logMutex;

void logLine(const std::string &line) {
    std::lock_guard lock(logMutex);
    std::cerr << line << std::endl;
}

// The sessions' side: the mailbox for the lights, the profile store for profiles.
class ServerHost final : public openrgb::SessionHost {
public:
    // Each profile request builds a fresh Profiles, so each one rereads the profile folder and,
    // when it changes anything, takes and releases the data folder's lock within the call.
    ServerHost(const Context &context, openrgb::ControllerIdentity identity, openrgb::LightingMailbox &mailbox)
        : context_(context), identity_(std::move(identity)), mailbox_(mailbox) {}

    openrgb::ControllerIdentity identity() override { return identity_; }
    // Forwards to the mailbox, which also fills chosenMode alongside the image it returns.
    KeyboardState shown(std::optional<int> &chosenMode) override { return mailbox_.shown(chosenMode); }
    void change(const openrgb::LightingChange &change) override { mailbox_.change(change); }
    void log(const std::string &line) override { logLine(line); }

    // Opened without changes, so a listing takes no lock.
    std::vector<std::string> profileNames() override {
        Profiles profiles(context_, mailbox_, false);
        std::vector<std::string> names;
        for (const auto &entry : profiles.store.profiles())
            names.push_back(entry.name);
        return names;
    }

    // keymap.bin's configuration with the lights as the clients see them.
    void saveProfile(const std::string &name) override {
        // Only the lighting fields are copied from the clients' image into the configuration
        // loaded from keymap.bin; key functions and macros stay as keymap.bin has them.
        Profiles profiles(context_, mailbox_, true);
        if (!profiles.ready || !profiles.loadWorking())
            return;
        std::optional<int> chosen;
        const KeyboardState shown = mailbox_.shown(chosen);
        KeyboardState &working = profiles.working;
        working.lightEffect = shown.lightEffect;
        working.lightSpeed = shown.lightSpeed;
        working.lightBrightness = shown.lightBrightness;
        working.lightColour = shown.lightColour;
        working.lightDirection = shown.lightDirection;
        working.presetColours = shown.presetColours;
        working.customLayers = shown.customLayers;
        // A new name needs a free slot, so at kMaxProfiles profiles the request is logged and
        // dropped. Otherwise newProfile adds an entry, and the one name missing from the earlier
        // list marks that entry, which is renamed to the client's name.
        int index = profiles.indexOf(name);
        if (index < 0) {
            if (static_cast<int>(profiles.store.profiles().size()) >= ProfileStore::kMaxProfiles) {
                logLine("openrgb-server: profile \"" + name +
                        "\" not saved: " + profileMessage(ProfileMessage::SixProfiles).english());
                return;
            }
            const auto before = profiles.store.profiles();
            profiles.store.newProfile();
            for (std::size_t i = 0; i < profiles.store.profiles().size(); ++i)
                if (std::none_of(before.begin(), before.end(),
                                 [&](const ProfileEntry &e) { return e.name == profiles.store.profiles()[i].name; }))
                    profiles.store.renameProfile(static_cast<int>(i), name);
            index = profiles.indexOf(name);
        } else {
            // When a profile of that name already exists, it is saved over by its index.
            profiles.store.saveProfile(index);
        }
        // index stays below 0 when no entry carries the requested name after the new profile was
        // made.
        report(profiles, index >= 0 ? "saved profile \"" + name + "\"" : "profile \"" + name + "\" not saved");
    }

    // The profile becomes the working configuration (keymap.bin) and goes to the keyboard.
    void loadProfile(const std::string &name) override {
        Profiles profiles(context_, mailbox_, true);
        if (!profiles.ready || !profiles.loadWorking())
            return;
        const int index = profiles.indexOf(name);
        if (index < 0) {
            logLine("openrgb-server: there is no profile called \"" + name + "\"");
            return;
        }
        // The file to open is handed to the store through the prompts before loadProfile runs. A
        // problem left in the prompts, such as a refused load, stops here before keymap.bin is
        // written.
        profiles.prompts.fileToOpen = profiles.store.profiles()[index].file;
        profiles.store.loadProfile(index);
        if (!profiles.prompts.problem().empty()) {
            report(profiles, {});
            return;
        }
        // keymap.bin is written first. The mailbox image is replaced only when that write
        // succeeds, so the writer then sends the loaded configuration to the keyboard.
        if (Result saved = saveKeymapFile(context_.paths.keymapFile(), profiles.working, *profiles.records); !saved) {
            logLine("openrgb-server: " + oneLine(saved.message().english()));
            return;
        }
        const KeyboardState loaded = profiles.working;
        mailbox_.edit([&](KeyboardState &image) {
            image = loaded;
            return true;
        });
        logLine("openrgb-server: loaded profile \"" + name + "\"");
    }

    void deleteProfile(const std::string &name) override {
        // confirmed is true, so the store's delete question is answered yes by the request itself;
        // a delete does not load the working configuration.
        Profiles profiles(context_, mailbox_, true, true);
        if (!profiles.ready)
            return;
        const int index = profiles.indexOf(name);
        if (index < 0) {
            logLine("openrgb-server: there is no profile called \"" + name + "\"");
            return;
        }
        profiles.store.deleteProfile(index);
        report(profiles, "deleted profile \"" + name + "\"");
    }

private:
    // The profile store on the profile folder, under the data folder's lock. A client's request
    // is its own confirmation (a delete asks nothing more); a load that would send values the
    // program's controls never set is refused, as without --yes.
    struct Profiles {
        // Members are constructed in declaration order, so keyboard, working, records and prompts
        // exist before store is built on them. The store is reloaded even when the lock failed;
        // the callers that change anything check ready first.
        Profiles(const Context &context, openrgb::LightingMailbox &mailbox, bool changes, bool confirmed = false)
            : context(context), keyboard(shownOf(mailbox)), prompts(confirmed, context.options.language),
              store(context.paths.profileFolder(), prompts, working, *records, keyboard) {
            if (changes) {
                lock = std::make_unique<DataFolderLock>(context.paths.dataFolder, "quenlar-ctl");
                if (Result taken = lock->acquire(); !taken) {
                    logLine("openrgb-server: " + oneLine(taken.message().english()));
                    ready = false;
                }
            }
            store.reload();
        }
        // Returns the image the clients see at the moment the request arrives.
        static KeyboardState shownOf(openrgb::LightingMailbox &mailbox) {
            std::optional<int> chosen;
            return mailbox.shown(chosen);
        }
        bool loadWorking() { return loadWorkingConfiguration(context, working, *records) == kDone; }
        // Returns -1 when no profile has exactly that name; among duplicates, the first match
        // wins.
        int indexOf(const std::string &name) const {
            const auto &list = store.profiles();
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].name == name)
                    return static_cast<int>(i);
            return -1;
        }

        const Context &context;
        std::unique_ptr<DataFolderLock> lock;
        bool ready = true;
        KeyboardState keyboard;
        KeyboardState working;
        std::unique_ptr<HostKeyRecords> records = std::make_unique<HostKeyRecords>();
        TerminalPrompts prompts;
        ProfileStore store;
    };

    // The store's notice or refused question, else what was done.
    static void report(const Profiles &profiles, const std::string &done) {
        const std::string problem = profiles.prompts.problem();
        logLine("openrgb-server: " + (problem.empty() ? done : problem));
    }

    const Context &context_;
    openrgb::ControllerIdentity identity_;
    openrgb::LightingMailbox &mailbox_;
};

// The port and layer are checked and the socket is bound before the keyboard is opened, so bad
// arguments fail without touching the device. A listen error that starts with --listen= counts as
// a usage error.
int runServer(Context &context, const ServerArguments &args) {
    if (args.port < 0 || args.port > 65535)
        return fail("--port must be 0 to 65535", kUsageError);
    if (args.directLayer < 1 || args.directLayer > kCustomLayerCount)
        return fail("--direct-layer must be 1 to 5 (the custom effects DIY1 to DIY5)", kUsageError);
    OpenRgbSocketServer sockets;
    std::string error;
    if (!sockets.listen(args.listen, static_cast<uint16_t>(args.port), error))
        return fail(error, error.starts_with("--listen=") ? kUsageError : kFailed);

    KeyboardSession session(context.options);
    if (int status = session.open(true); status != kDone)
        return status;
    // The lock file is chosen from the virtual-device option, the state file and the device path.
    // A non-empty refusal means the lock was not taken, and the server does not start.
    LockFile serverLock;
    const auto lockFile =
        openrgb::serverLockFile(context.options.virtualDevice, context.options.stateFile, session.link().devicePath());
    if (const std::string refusal = openrgb::takeServerLock(lockFile, serverLock, "quenlar-ctl openrgb-server");
        !refusal.empty())
        return fail(refusal);
    // The keyboard's current state seeds both the mailbox's image and the writer's starting state,
    // so the writer's first sends are only what clients change.
    auto read = session.link().readAll(KeyboardState{});
    if (!read.result)
        return fail(textIn(context.options.language, read.result.message()));

    openrgb::ControllerIdentity identity;
    identity.location = context.options.virtualDevice ? "virtual" : session.link().devicePath();
    // The version is the first two bytes of the device's version copy; for example, 1 and 4 give
    // "1.4".
    identity.version = std::to_string(read.device.versionCopy[0]) + "." + std::to_string(read.device.versionCopy[1]);
    const openrgb::KeyboardController controller(args.directLayer - 1);
    openrgb::LightingMailbox mailbox(controller, read.state);
    ServerHost host(context, identity, mailbox);
    // The flag is cleared before the handlers are installed, so a stop left set by an earlier call
    // does not end this serve at once.
    stopRequested = false;
    std::signal(SIGINT, requestServerStop);
    std::signal(SIGTERM, requestServerStop);
    {
        openrgb::LightingWriter::Callbacks callbacks;
        // Gives the before and after images to keepInKeymapFile and logs its messages. It returns
        // an empty string on success, otherwise the one-line error for the writer.
        callbacks.keep = [&context](const KeyboardState &before, const KeyboardState &after) {
            const Result kept = keepInKeymapFile(context, before, after, [](const Text &message) {
                logLine("openrgb-server: " + oneLine(message.english()));
            });
            return kept ? std::string() : oneLine(kept.message().english());
        };
        callbacks.log = logLine;
        // The writer lives only inside this block, so it is destroyed right after serve returns
        // and before kDone.
        openrgb::LightingWriter writer(session.link(), mailbox, read.state, std::move(callbacks));
        context.out << "OpenRGB SDK server on " << args.listen << ":" << sockets.port() << " (direct layer DIY"
                    << args.directLayer << "); Ctrl+C stops." << std::endl;
        // Blocks until stopRequested is set and creates one ServerSession per connecting peer;
        // every session shares the controller and the host.
        sockets.serve(
            stopRequested,
            [&](const std::string &peer) { return std::make_unique<openrgb::ServerSession>(controller, host, peer); },
            logLine);
        // The writer finishes the write in flight; changes not yet taken are dropped with it.
    }
    return kDone;
}

} // namespace

// args is shared with the run lambda, which reads it when the command runs after parsing.
void addOpenRgbCommand(CommandLine &commandLine, CLI::App &program) {
    auto args = std::make_shared<ServerArguments>();
    auto &command = commandLine.add(
        program, "openrgb-server", "let OpenRGB SDK clients drive the lights until interrupted",
        {"  Serves the OpenRGB SDK network protocol (versions 0 to 4): the keyboard is one controller with a\n"
         "  matrix zone laid out like the keyboard picture, one mode per lighting effect and \"Direct\", which\n"
         "  shows the custom layer --direct-layer (DIY5 unless told), so the layers painted here are never\n"
         "  overwritten. Per-LED updates are merged and written as one write of that layer, the latest frame\n"
         "  winning; SaveMode keeps the configuration in keymap.bin; the profile requests list, save, load and\n"
         "  delete the six profiles. Bound to 127.0.0.1 unless --listen says otherwise. Stops on Ctrl+C.\n",
         {},
         "usage: quenlar-ctl openrgb-server [--port=PORT] [--listen=ADDRESS] [--direct-layer=LAYER]"},
        [args](Context &context) { return runServer(context, *args); });
    // Port 0 passes runServer's range check, and sockets.port() then reports the port actually
    // bound.
    command.add_option("--port", args->port, "the TCP port (6742 unless told; 0: any free port)")->type_name("PORT");
    command.add_option("--listen", args->listen, "the IPv4 address to listen on (127.0.0.1 unless told)")
        ->type_name("ADDRESS");
    command.add_option("--direct-layer", args->directLayer, "the custom layer Direct shows, 1-5 (5 unless told)")
        ->type_name("LAYER");
}

} // namespace quenlar::ctl
