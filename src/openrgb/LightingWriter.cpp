/*
 * Runs one thread that loops on the mailbox's next, writing each job's image to the keyboard
 * through the link. Before each write, if the link reports another program changed the keyboard,
 * it reads the keyboard, merges those changes into both the job image and the mailbox's image, and
 * resyncs. After a write the keyboard took, it reports the generation and, when the job asked,
 * saves the configuration relative to the last saved image.
 */
#include "openrgb/LightingWriter.h"

namespace quenlar::openrgb {

LightingWriter::LightingWriter(HidLink &link, LightingMailbox &mailbox, const KeyboardState &keyboard,
                               Callbacks callbacks)
    : link_(link), mailbox_(mailbox), callbacks_(std::move(callbacks)), keptFrom_(keyboard) {
    images_.working = keyboard;
    images_.commit();
    // The thread is started last, after images_ is set, because run uses images_ at once.
    thread_ = std::thread([this] { run(); });
}

LightingWriter::~LightingWriter() {
    // Stopping first is needed: otherwise next would wait forever and join would never return.
    mailbox_.stop();
    thread_.join();
}

void LightingWriter::run() {
    while (auto job = mailbox_.next()) {
        images_.working = job->image;
        if (link_.keyboardChangedElsewhere())
            takeOtherProgramsChanges(images_.working);
        const WriteAllOutcome written = link_.writeAll(images_);
        if (!written.result) {
            if (callbacks_.log)
                callbacks_.log("openrgb-server: the keyboard did not take the change: " +
                               written.result.message().english());
            // The failed image is not retried; the mailbox already counts this generation as
            // taken, so only a new change brings another write.
            continue;
        }
        if (callbacks_.written)
            callbacks_.written(job->generation);
        if (job->save && callbacks_.keep) {
            if (const std::string problem = callbacks_.keep(keptFrom_, images_.synced); !problem.empty()) {
                if (callbacks_.log)
                    callbacks_.log("openrgb-server: keymap.bin was not saved: " + problem);
            } else {
                // keptFrom_ moves only on success, so after a failed save the next save covers
                // both sets of changes.
                keptFrom_ = images_.synced;
            }
        }
    }
}

void LightingWriter::takeOtherProgramsChanges(KeyboardState &image) {
    auto read = link_.readAll(images_.synced);
    // When the read fails, the job is written as it is, over whatever the other program wrote.
    if (!read.result)
        return;
    // Copied before synced is replaced, so both merges use the same base.
    const KeyboardState before = images_.synced;
    const auto merge = [&](KeyboardState &into) {
        KeyboardImages merged{into, before};
        merged.takeKeyboard(read.state);
        into = merged.working;
    };
    merge(image);
    mailbox_.edit([&](KeyboardState &shown) {
        merge(shown); // the clients see what the other program wrote
        // False, so merging the other program's changes does not raise the generation and make the
        // writer write again.
        return false;
    });
    // The next write-all then diffs against what the keyboard really holds.
    images_.synced = read.state;
}

} // namespace quenlar::openrgb
