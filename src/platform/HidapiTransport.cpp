/*
 * Connects the device layer to hidapi. The constructor and destructor bracket the library with
 * hid_init and hid_exit. enumerate lists every HID interface together with facts read from its
 * sysfs report descriptor. open wraps a device in a handle whose reads put the report id in byte
 * 0. The text of the last failed open is guarded by errorMutex_, so lastError can be read while
 * another thread opens.
 */
#include "platform/HidapiTransport.h"

#include "device/ReportDescriptor.h"
#include "model/FileIo.h"

#include <hidapi/hidapi.h>

#include <climits>
#include <cwchar>
#include <filesystem>

namespace quenlar {

namespace {

// /dev/hidraw5 -> /sys/class/hidraw/hidraw5/device/report_descriptor
ReportDescriptorFacts descriptorFacts(const std::string &path) {
    // Only the node's file name (e.g. hidraw5) is used; an unreadable descriptor gives
    // default-constructed facts.
    const std::filesystem::path node(path);
    const auto bytes =
        readWholeFile(std::filesystem::path("/sys/class/hidraw") / node.filename() / "device" / "report_descriptor");
    if (!bytes)
        return {};
    return readReportDescriptor(*bytes);
}

class HidapiHandle final : public HidHandle {
public:
    HidapiHandle(hid_device *device, bool numberedReports) : device_(device), numbered_(numberedReports) {}
    ~HidapiHandle() override { hid_close(device_); }

    int sendFeatureReport(std::span<const uint8_t> report) override {
        return hid_send_feature_report(device_, report.data(), report.size());
    }
    int getFeatureReport(std::span<uint8_t> buffer) override {
        return hid_get_feature_report(device_, buffer.data(), buffer.size());
    }
    int write(std::span<const uint8_t> report) override { return hid_write(device_, report.data(), report.size()); }
    int read(std::span<uint8_t> buffer, int timeoutMs) override {
        // With numbered reports, hidapi already delivers the id in byte 0.
        if (numbered_)
            return hid_read_timeout(device_, buffer.data(), buffer.size(), timeoutMs);
        // Unnumbered reports arrive without the id byte; put the 0 in front.
        buffer[0] = 0;
        // The buffer must hold at least one byte. Data lands after the inserted 0 and a positive
        // count grows by one: 8 data bytes return 9. 0 (timeout) and -1 (error) pass through
        // unchanged.
        const int n = hid_read_timeout(device_, buffer.data() + 1, buffer.size() - 1, timeoutMs);
        return n > 0 ? n + 1 : n;
    }

private:
    hid_device *device_;
    bool numbered_;
};

std::string narrow(const wchar_t *text) {
    if (!text)
        return {};
    std::mbstate_t state{};
    std::string out;
    char buffer[MB_LEN_MAX];
    for (; *text; ++text) {
        // Converts in the current C locale; a character it cannot represent becomes '?' instead of
        // ending the string.
        const std::size_t n = std::wcrtomb(buffer, *text, &state);
        if (n == static_cast<std::size_t>(-1))
            out += '?';
        else
            out.append(buffer, n);
    }
    return out;
}

} // namespace

std::string HidapiTransport::lastError() const {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

std::string HidapiTransport::deviceKey(const std::string &path) const {
    // /sys/class/hidraw/hidraw5/device -> .../usb3/3-1/3-1:1.3/0003:04D9:A131.0007
    std::error_code error;
    // canonical follows the sysfs link to the real HID device directory; any failure falls back to
    // the node's path.
    const std::filesystem::path hid = std::filesystem::canonical(
        std::filesystem::path("/sys/class/hidraw") / std::filesystem::path(path).filename() / "device", error);
    if (error)
        return path;
    const std::string hidName = hid.filename().string();                               // 0003:04D9:A131.0007
    const std::string usbDevice = hid.parent_path().parent_path().filename().string(); // 3-1
    if (hidName.size() < 14 || usbDevice.empty())
        return path;
    // For "0003:04D9:A131.0007" under the USB device "3-1" this gives "04D9-A131-usb-3-1". The
    // length check above keeps both substr calls in range.
    return hidName.substr(5, 4) + "-" + hidName.substr(10, 4) + "-usb-" + usbDevice;
}

HidapiTransport::HidapiTransport() {
    hid_init();
}

HidapiTransport::~HidapiTransport() {
    hid_exit();
}

std::vector<HidInterfaceInfo> HidapiTransport::enumerate() {
    std::vector<HidInterfaceInfo> interfaces;
    // Vendor 0 and product 0 match every device.
    hid_device_info *list = hid_enumerate(0, 0);
    for (hid_device_info *info = list; info; info = info->next) {
        const std::string path = info->path ? info->path : "";
        interfaces.push_back({path, info->vendor_id, info->product_id, info->interface_number,
                              descriptorFacts(path).declaresInputReport4});
    }
    hid_free_enumeration(list);
    return interfaces;
}

std::unique_ptr<HidHandle> HidapiTransport::open(const std::string &path) {
    hid_device *device = hid_open_path(path.c_str());
    {
        std::lock_guard lock(errorMutex_);
        if (device) {
            lastError_.clear();
        } else {
            // hidapi keeps the reason of a failed open as its global error.
            lastError_ = narrow(hid_error(nullptr));
            // After a failed open, hid_error may give no text or a success message; the path is
            // then reported instead.
            if (lastError_.empty() || lastError_ == "Success")
                lastError_ = "Failed to open " + path;
        }
    }
    if (!device)
        return nullptr;
    return std::make_unique<HidapiHandle>(device, descriptorFacts(path).usesReportIds);
}

} // namespace quenlar
