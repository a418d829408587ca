/*
 * Turns udev hidraw notices into Qt signals, which are read whenever the notices' descriptor
 * becomes readable.
 */
#include "platform/UsbDeviceMonitor.h"

#include <QSocketNotifier>

namespace quenlar {

UsbDeviceMonitor::UsbDeviceMonitor(QObject *parent) : QObject(parent) {
    if (!notices_.isActive())
        return;
    notifier_ = new QSocketNotifier(notices_.fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UsbDeviceMonitor::readEvents);
}

UsbDeviceMonitor::~UsbDeviceMonitor() {
    // Deleted here, before notices_ is destroyed, rather than left to QObject's later cleanup of
    // its children.
    delete notifier_;
}

void UsbDeviceMonitor::readEvents() {
    for (DeviceNotice notice : notices_.take()) {
        if (notice == DeviceNotice::Arrived)
            emit deviceArrived();
        else if (notice == DeviceNotice::Removed)
            emit deviceRemoved();
    }
}

} // namespace quenlar
