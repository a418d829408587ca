/*
 * Holds the clients' view of the keyboard and hands it, one job at a time, to the writer thread.
 * Every method takes the one mutex; change and edit bump a generation counter, and next waits
 * until that counter differs from the generation it last handed out. A job copies the whole image,
 * so any number of changes made before next runs become one write. The writer marks a job done
 * only by calling next again, which is what idle reads.
 */
#include "openrgb/LightingMailbox.h"

namespace quenlar::openrgb {

LightingMailbox::LightingMailbox(const KeyboardController &controller, const KeyboardState &keyboard)
    : controller_(controller), image_(keyboard) {}

void LightingMailbox::change(const LightingChange &change) {
    {
        std::lock_guard lock(mutex_);
        for (const auto &[led, colour] : change.leds)
            controller_.setLed(image_, led, colour);
        if (change.mode) {
            controller_.applyMode(change.mode->index, change.mode->data, change.mode->hasBrightness, image_);
            chosenMode_ = change.mode->index;
        }
        // A save request is OR-ed in, so it is not lost when later changes without save merge into
        // the same job; next clears it.
        save_ = save_ || change.save;
        ++generation_;
    }
    wake_.notify_all();
}

void LightingMailbox::edit(const std::function<bool(KeyboardState &)> &edit) {
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        // The generation rises only when the edit says it changed something, so an edit that
        // returns false never wakes the writer.
        changed = edit(image_);
        if (changed)
            ++generation_;
    }
    if (changed)
        wake_.notify_all();
}

KeyboardState LightingMailbox::shown(std::optional<int> &chosenMode) const {
    std::lock_guard lock(mutex_);
    chosenMode = chosenMode_;
    return image_;
}

std::optional<LightingMailbox::Job> LightingMailbox::next() {
    std::unique_lock lock(mutex_);
    // Calling next means the previous job is finished, so busy_ is cleared before waiting.
    busy_ = false;
    wake_.notify_all();
    wake_.wait(lock, [this] { return stopped_ || generation_ != taken_; });
    // Stop wins over pending changes: once stopped, next gives nullopt even if the image changed.
    if (stopped_)
        return std::nullopt;
    // Later changes make generation_ differ from taken_ again and so start the next job.
    taken_ = generation_;
    busy_ = true;
    ++jobs_;
    Job job{image_, generation_, save_};
    save_ = false;
    return job;
}

bool LightingMailbox::idle() const {
    std::lock_guard lock(mutex_);
    // True only when no job is being written and no change is waiting to be taken.
    return !busy_ && generation_ == taken_;
}

void LightingMailbox::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

uint64_t LightingMailbox::changes() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

uint64_t LightingMailbox::jobs() const {
    std::lock_guard lock(mutex_);
    return jobs_;
}

} // namespace quenlar::openrgb
