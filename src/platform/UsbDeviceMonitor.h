#pragma once
// Tells the window when a USB device with HID interfaces arrives or leaves: UsbDeviceNotices fed
// into the event loop. One notice per USB device, however many hidraw nodes it has. It does not
// say which device: the window reopens or closes the keyboard link either way, and the link's own
// search finds out whether the keyboard came or went.

#include "platform/UsbDeviceNotices.h"

#include <QObject>

class QSocketNotifier;

namespace quenlar {

class UsbDeviceMonitor : public QObject {
    Q_OBJECT
public:
    explicit UsbDeviceMonitor(QObject *parent = nullptr);
    ~UsbDeviceMonitor() override;

    // False when udev could not be reached; the program then runs without following replugging.
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void deviceArrived();
    void deviceRemoved();

private:
    void readEvents();

    UsbDeviceNotices notices_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace quenlar
