#include "EmulatedKeyboard.h"

#include "ReportDescriptors.h"

#include <umockdev.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quenlar::emulated {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kVendorId = 0x04D9;
constexpr const char *kUsbDevice = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";
constexpr const char *kOtherUsbDevice = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-4";
constexpr const char *kGenerationKey = "quenlar-plug-generation";

std::string hex(const std::vector<uint8_t> &bytes) {
    std::string text;
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

std::string hex4(uint16_t value, bool upper) {
    char text[5];
    std::snprintf(text, sizeof text, upper ? "%04X" : "%04x", value);
    return text;
}

// One hidraw node: which interface of which device it is, what its descriptor says, and the
// input reports waiting to be read.
struct Node {
    EmulatedKeyboard::Impl *owner = nullptr;
    int interfaceNumber = 0;
    uint16_t productId = 0;
    std::string name;  // hidraw3
    std::string hidSysPath;
    std::vector<uint8_t> descriptor;
    UMockdevIoctlBase *handler = nullptr;
    int master = -1;  // the pty side umockdev keeps; a byte written here makes the node readable
    int slave = -1;   // the node side, opened here too, so that this process can take the byte back

    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::vector<uint8_t>> input;
    bool readable = false;  // a byte is in the pty
    std::atomic<int> reportsRead{0};

    std::string devPath() const { return "/dev/" + name; }
};

} // namespace

struct EmulatedKeyboard::Impl {
    EmulatedKeyboardOptions options;
    UMockdevTestbed *testbed = nullptr;
    std::string root;
    std::unique_ptr<VirtualKeyboard> keyboard;
    std::vector<std::unique_ptr<Node>> nodes;  // the keyboard's interfaces 0-3, then the other device

    std::mutex plugMutex;
    std::atomic<unsigned> generation{1};
    std::atomic<bool> plugged{true};
    std::shared_ptr<HidHandle> configHandle;
    std::shared_ptr<HidHandle> eventHandle;

    std::atomic<bool> stopping{false};
    std::thread eventPump;

    ~Impl();
    bool build(std::string &error);
    bool addDevice(const std::string &record, std::string &error);
    bool addKeyboard(uint16_t productId, const char *usbPath, int firstNode, bool onlyOneInterface,
                     std::string &error);
    bool attach(Node &node, std::string &error);
    // Moves what the firmware model sent on one of its interfaces to that node, waiting at most
    // timeoutMs for the first report; false when the model's interface failed.
    bool transfer(bool config, int timeoutMs);
    void pumpEvents();
    std::shared_ptr<HidHandle> handle(bool config) {
        std::lock_guard lock(plugMutex);
        return config ? configHandle : eventHandle;
    }
    void queue(Node &node, std::vector<uint8_t> report);
    void makeReadable(Node &node);  // with node.mutex held
    void takeReadable(Node &node);  // with node.mutex held
    std::string nodeFile(const Node &node) const { return root + "/dev/" + node.name; }
    std::string hiddenFile(const Node &node) const { return root + "/dev/." + node.name + ".absent"; }

    gboolean onIoctl(Node &node, UMockdevIoctlClient *client);
    gboolean onRead(Node &node, UMockdevIoctlClient *client);
    gboolean onWrite(Node &node, UMockdevIoctlClient *client);
    void onConnected(Node &node, UMockdevIoctlClient *client);
    bool clientCurrent(UMockdevIoctlClient *client) const {
        return plugged &&
               GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(client), kGenerationKey)) == generation.load();
    }
};

namespace {

gboolean ioctlSignal(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data) {
    auto *node = static_cast<Node *>(data);
    return node->owner->onIoctl(*node, client);
}
gboolean readSignal(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data) {
    auto *node = static_cast<Node *>(data);
    return node->owner->onRead(*node, client);
}
gboolean writeSignal(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data) {
    auto *node = static_cast<Node *>(data);
    return node->owner->onWrite(*node, client);
}
void connectedSignal(UMockdevIoctlBase *, UMockdevIoctlClient *client, gpointer data) {
    auto *node = static_cast<Node *>(data);
    node->owner->onConnected(*node, client);
}

// Copies bytes into the memory the client's pointer argument points at.
bool copyToClient(UMockdevIoctlClient *client, const void *bytes, std::size_t size) {
    GError *error = nullptr;
    UMockdevIoctlData *data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
    if (!data) {
        g_clear_error(&error);
        return false;
    }
    std::memcpy(data->data, bytes, size);
    return true;
}

} // namespace

EmulatedKeyboard::Impl::~Impl() {
    stopping = true;
    if (eventPump.joinable())
        eventPump.join();
    for (auto &node : nodes) {
        if (node->slave >= 0)
            ::close(node->slave);
        if (testbed && node->handler)
            umockdev_testbed_detach_ioctl(testbed, node->devPath().c_str(), nullptr);
        if (node->handler)
            g_object_unref(node->handler);
    }
    if (testbed)
        g_object_unref(testbed);
}

bool EmulatedKeyboard::Impl::addDevice(const std::string &record, std::string &error) {
    GError *failure = nullptr;
    if (umockdev_testbed_add_from_string(testbed, record.c_str(), &failure))
        return true;
    error = std::string("umockdev refused a device: ") + (failure ? failure->message : "?");
    g_clear_error(&failure);
    return false;
}

// The USB device, then per interface: the USB interface, its HID device, its hidraw node. Parents
// first, each as the kernel's sysfs shows it, as far as hidapi and libudev look.
bool EmulatedKeyboard::Impl::addKeyboard(uint16_t productId, const char *usbPath, int firstNode, bool onlyOneInterface,
                                         std::string &error) {
    const std::string usb = std::string(usbPath).substr(std::strlen("/sys"));
    const std::string port = fs::path(usb).filename().string();  // 1-2
    if (!addDevice("P: " + usb + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DRIVER=usb\nE: PRODUCT=4d9/" +
                       hex4(productId, false) + "/105\nE: BUSNUM=001\nE: DEVNUM=00" + std::to_string(firstNode + 2) +
                       "\nA: idVendor=04d9\nA: idProduct=" + hex4(productId, false) +
                       "\nA: bcdDevice=0105\nA: manufacturer=Quenlar\nA: product=" +
                       (onlyOneInterface ? "USB Keyboard" : "Quenlar Gaming Keyboard") +
                       "\nA: busnum=1\nA: devnum=" + std::to_string(firstNode + 2) +
                       "\nA: bDeviceClass=00\nA: bNumInterfaces=" + (onlyOneInterface ? " 1" : " 4") +
                       "\nA: speed=12\n",
                   error))
        return false;
    const int interfaces = onlyOneInterface ? 1 : kInterfaceCount;
    for (int i = 0; i < interfaces; ++i) {
        auto node = std::make_unique<Node>();
        node->owner = this;
        node->interfaceNumber = i;
        node->productId = productId;
        node->name = "hidraw" + std::to_string(firstNode + i);
        node->descriptor = onlyOneInterface ? bootKeyboardDescriptor() : interfaceDescriptor(i);
        const std::string intf = usb + "/" + port + ":1." + std::to_string(i);
        const std::string hid = intf + "/0003:04D9:" + hex4(productId, true) + ".000" + std::to_string(firstNode + i + 1);
        node->hidSysPath = "/sys" + hid;
        const bool bootInterface = i == 0;
        const std::string hidName = onlyOneInterface ? "USB Keyboard" : "Quenlar Gaming Keyboard";
        if (!addDevice("P: " + intf + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=usbhid\nE: INTERFACE=3/" +
                           (bootInterface ? "1/1" : "0/0") + "\nE: PRODUCT=4d9/" + hex4(productId, false) +
                           "/105\nA: bInterfaceNumber=0" + std::to_string(i) +
                           "\nA: bInterfaceClass=03\nA: bInterfaceSubClass=0" + (bootInterface ? "1" : "0") +
                           "\nA: bInterfaceProtocol=0" + (bootInterface ? "1" : "0") + "\nA: bAlternateSetting= 0\n",
                       error))
            return false;
        if (!addDevice("P: " + hid + "\nE: SUBSYSTEM=hid\nE: DRIVER=hid-generic\nE: HID_ID=0003:000004D9:0000" +
                           hex4(productId, true) + "\nE: HID_NAME=" + hidName + "\nE: HID_PHYS=usb-0000:00:14.0-" +
                           port.substr(2) + "/input" + std::to_string(i) + "\nE: HID_UNIQ=\nE: MODALIAS=hid:b0003g0001v000004D9p0000" +
                           hex4(productId, true) + "\nH: report_descriptor=" + hex(node->descriptor) + "\n",
                       error))
            return false;
        if (!addDevice("P: " + hid + "/hidraw/" + node->name + "\nN: " + node->name + "\nE: SUBSYSTEM=hidraw\nE: DEVNAME=/dev/" +
                           node->name + "\nE: MAJOR=243\nE: MINOR=" + std::to_string(firstNode + i) +
                           "\nA: dev=243:" + std::to_string(firstNode + i) + "\nL: device=../../\n",
                       error))
            return false;
        nodes.push_back(std::move(node));
    }
    return true;
}

bool EmulatedKeyboard::Impl::attach(Node &node, std::string &error) {
    node.handler = umockdev_ioctl_base_new();
    g_signal_connect(node.handler, "handle-ioctl", G_CALLBACK(ioctlSignal), &node);
    g_signal_connect(node.handler, "handle-read", G_CALLBACK(readSignal), &node);
    g_signal_connect(node.handler, "handle-write", G_CALLBACK(writeSignal), &node);
    g_signal_connect(node.handler, "client-connected", G_CALLBACK(connectedSignal), &node);
    GError *failure = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed, node.devPath().c_str(), node.handler, &failure)) {
        error = "umockdev cannot emulate " + node.devPath() + ": " + (failure ? failure->message : "?");
        g_clear_error(&failure);
        return false;
    }
    node.master = umockdev_testbed_get_dev_fd(testbed, node.devPath().c_str());
    node.slave = ::open(nodeFile(node).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (node.master < 0 || node.slave < 0) {
        error = "the emulated node " + node.devPath() + " is not a pty as expected";
        return false;
    }
    return true;
}

bool EmulatedKeyboard::Impl::build(std::string &error) {
    testbed = umockdev_testbed_new();
    if (!testbed) {
        error = "umockdev could not create a testbed";
        return false;
    }
    gchar *dir = umockdev_testbed_get_root_dir(testbed);
    root = dir ? dir : "";
    g_free(dir);
    if (root.empty()) {
        error = "the umockdev testbed has no root folder";
        return false;
    }
    keyboard = std::make_unique<VirtualKeyboard>(options.stateFile);
    if (!keyboard->stateFileError().empty()) {
        error = keyboard->stateFileError();
        return false;
    }
    configHandle = keyboard->open(VirtualKeyboard::kConfigPath);
    eventHandle = keyboard->open(VirtualKeyboard::kEventPath);
    if (!addKeyboard(options.productId, kUsbDevice, 0, false, error))
        return false;
    if (options.withOtherDevice && !addKeyboard(kOtherProductId, kOtherUsbDevice, kInterfaceCount, true, error))
        return false;
    for (auto &node : nodes)
        if (!attach(*node, error))
            return false;
    eventPump = std::thread([this] { pumpEvents(); });
    return true;
}

bool EmulatedKeyboard::Impl::transfer(bool config, int timeoutMs) {
    Node &node = *nodes[config ? kConfigInterface : kEventInterface];
    const auto current = handle(config);
    if (!current)
        return false;
    for (;;) {
        std::array<uint8_t, 65> report{};
        const int n = current->read(std::span(report).first(config ? 65 : 4), timeoutMs);
        if (n <= 0)
            return n == 0;
        // The configuration interface has no numbered reports: the kernel hands out the 64 data
        // bytes without the 0 in front.
        if (config)
            queue(node, {report.begin() + 1, report.begin() + n});
        else
            queue(node, {report.begin(), report.begin() + n});
        timeoutMs = 0;
    }
}

// What the model answers to a request is on the node before the request completes (the blocks of
// a block read, the acknowledgement of a write step). What it sends later on its own (a late
// acknowledgement, a key press) this thread carries over.
void EmulatedKeyboard::Impl::pumpEvents() {
    while (!stopping)
        if (!transfer(false, 50))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void EmulatedKeyboard::Impl::queue(Node &node, std::vector<uint8_t> report) {
    std::lock_guard lock(node.mutex);
    node.input.push_back(std::move(report));
    makeReadable(node);
    node.arrived.notify_all();
}

void EmulatedKeyboard::Impl::makeReadable(Node &node) {
    if (node.readable)
        return;
    const char token = 'r';
    if (::write(node.master, &token, 1) == 1)
        node.readable = true;
}

void EmulatedKeyboard::Impl::takeReadable(Node &node) {
    char drained[64];
    while (::read(node.slave, drained, sizeof drained) > 0) {
    }
    node.readable = false;
}

void EmulatedKeyboard::Impl::onConnected(Node &node, UMockdevIoctlClient *client) {
    g_object_set_data(G_OBJECT(client), kGenerationKey, GUINT_TO_POINTER(generation.load()));
    // An opened hidraw file sees the reports that arrive after it was opened.
    if (!plugged)
        return;
    std::lock_guard lock(node.mutex);
    node.input.clear();
    takeReadable(node);
}

gboolean EmulatedKeyboard::Impl::onIoctl(Node &node, UMockdevIoctlClient *client) {
    const gulong request = umockdev_ioctl_client_get_request(client);
    const unsigned size = _IOC_SIZE(request);
    auto done = [&](long result, int error) {
        umockdev_ioctl_client_complete(client, result, error);
        return TRUE;
    };
    if (_IOC_TYPE(request) != 'H')
        return done(-1, ENOTTY);
    if (!clientCurrent(client))
        return done(-1, ENODEV);
    const std::string name = node.productId == kOtherProductId ? "USB Keyboard" : "Quenlar Gaming Keyboard";
    switch (_IOC_NR(request)) {
    case _IOC_NR(HIDIOCGRDESCSIZE): {
        const int descriptorSize = static_cast<int>(node.descriptor.size());
        return copyToClient(client, &descriptorSize, sizeof descriptorSize) ? done(0, 0) : done(-1, EFAULT);
    }
    case _IOC_NR(HIDIOCGRDESC): {
        GError *error = nullptr;
        UMockdevIoctlData *data =
            umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(hidraw_report_descriptor), &error);
        if (!data) {
            g_clear_error(&error);
            return done(-1, EFAULT);
        }
        auto *descriptor = reinterpret_cast<hidraw_report_descriptor *>(data->data);
        if (descriptor->size > HID_MAX_DESCRIPTOR_SIZE)
            return done(-1, EINVAL);
        const std::size_t n = std::min<std::size_t>(descriptor->size, node.descriptor.size());
        std::memcpy(descriptor->value, node.descriptor.data(), n);
        return done(0, 0);
    }
    case _IOC_NR(HIDIOCGRAWINFO): {
        hidraw_devinfo info{};
        info.bustype = BUS_USB;
        info.vendor = static_cast<__s16>(kVendorId);
        info.product = static_cast<__s16>(node.productId);
        return copyToClient(client, &info, sizeof info) ? done(0, 0) : done(-1, EFAULT);
    }
    case _IOC_NR(HIDIOCGRAWNAME(0)):
    case _IOC_NR(HIDIOCGRAWPHYS(0)):
    case _IOC_NR(HIDIOCGRAWUNIQ(0)): {
        std::string text;
        if (_IOC_NR(request) == _IOC_NR(HIDIOCGRAWNAME(0)))
            text = name;
        else if (_IOC_NR(request) == _IOC_NR(HIDIOCGRAWPHYS(0)))
            text = "usb-0000:00:14.0-2/input" + std::to_string(node.interfaceNumber);
        std::vector<char> bytes(size, 0);
        const std::size_t n = std::min<std::size_t>(text.size() + 1, size);
        std::memcpy(bytes.data(), text.c_str(), n);
        return size == 0 || copyToClient(client, bytes.data(), size) ? done(static_cast<long>(n), 0) : done(-1, EFAULT);
    }
    case _IOC_NR(HIDIOCSFEATURE(0)):
    case _IOC_NR(HIDIOCGFEATURE(0)): {
        if (node.productId == kOtherProductId || node.interfaceNumber != kConfigInterface || size == 0)
            return done(-1, EPIPE);  // no feature report here: the device stalls the request
        GError *error = nullptr;
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
        if (!data) {
            g_clear_error(&error);
            return done(-1, EFAULT);
        }
        const auto handle = this->handle(true);
        const std::span<uint8_t> buffer(data->data, size);
        const bool send = _IOC_NR(request) == _IOC_NR(HIDIOCSFEATURE(0));
        const int n = !handle ? -1 : send ? handle->sendFeatureReport(buffer) : handle->getFeatureReport(buffer);
        if (send) {
            transfer(true, 0);
            transfer(false, 0);
        }
        return n < 0 ? done(-1, EPIPE) : done(n, 0);
    }
    default:
        return done(-1, EINVAL);
    }
}

gboolean EmulatedKeyboard::Impl::onRead(Node &node, UMockdevIoctlClient *client) {
    if (!clientCurrent(client)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    UMockdevIoctlData *buffer = umockdev_ioctl_client_get_arg(client);
    std::vector<uint8_t> report;
    {
        std::unique_lock lock(node.mutex);
        // Readers poll first, so a report waits; a read without one gets a short grace period
        // rather than a wrong "nothing there" (a late report may be on its way).
        node.arrived.wait_for(lock, std::chrono::milliseconds(200), [&] { return !node.input.empty(); });
        takeReadable(node);
        if (!node.input.empty()) {
            report = std::move(node.input.front());
            node.input.pop_front();
        }
        if (!node.input.empty())
            makeReadable(node);
    }
    if (report.empty()) {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return TRUE;
    }
    ++node.reportsRead;
    const int n = std::min(static_cast<int>(report.size()), buffer->data_len);
    umockdev_ioctl_data_update(buffer, 0, report.data(), n);
    umockdev_ioctl_client_complete(client, n, 0);
    return TRUE;
}

gboolean EmulatedKeyboard::Impl::onWrite(Node &node, UMockdevIoctlClient *client) {
    if (!clientCurrent(client)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    UMockdevIoctlData *buffer = umockdev_ioctl_client_get_arg(client);
    if (node.productId == kOtherProductId || node.interfaceNumber != kConfigInterface) {
        umockdev_ioctl_client_complete(client, -1, EPIPE);
        return TRUE;
    }
    const auto handle = this->handle(true);
    const int n = handle ? handle->write(std::span<const uint8_t>(buffer->data, buffer->data_len)) : -1;
    transfer(false, 0);
    umockdev_ioctl_client_complete(client, n < 0 ? -1 : n, n < 0 ? EPIPE : 0);
    return TRUE;
}

// --- the public side ----------------------------------------------------------------------------

namespace {
constexpr const char *kPreload = "libumockdev-preload.so.0";

// AddressSanitizer wants its runtime first among the libraries; the preload comes before it.
std::string asanOptionsWithPreload() {
    const std::string existing = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    if (existing.find("verify_asan_link_order") != std::string::npos)
        return existing;
    return existing.empty() ? "verify_asan_link_order=0" : existing + ":verify_asan_link_order=0";
}
} // namespace

void runUnderPreload(char **argv) {
    const char *preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, "libumockdev-preload"))
        return;
    const std::string preloads = preload && *preload ? std::string(kPreload) + ":" + preload : kPreload;
    ::setenv("LD_PRELOAD", preloads.c_str(), 1);
    ::setenv("ASAN_OPTIONS", asanOptionsWithPreload().c_str(), 1);
    ::execv("/proc/self/exe", argv);
    std::perror("cannot run this program again under umockdev's preload");
}

std::unique_ptr<EmulatedKeyboard> EmulatedKeyboard::create(const EmulatedKeyboardOptions &options, std::string &error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (!impl->build(error))
        return nullptr;
    return std::unique_ptr<EmulatedKeyboard>(new EmulatedKeyboard(std::move(impl)));
}

EmulatedKeyboard::EmulatedKeyboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

EmulatedKeyboard::~EmulatedKeyboard() = default;

const std::string &EmulatedKeyboard::rootDir() const { return impl_->root; }

std::vector<std::string> EmulatedKeyboard::environment() const {
    return {"UMOCKDEV_DIR=" + impl_->root, std::string("LD_PRELOAD=") + kPreload,
            "ASAN_OPTIONS=" + asanOptionsWithPreload()};
}

std::string EmulatedKeyboard::nodePath(int interfaceNumber) const { return impl_->nodes.at(interfaceNumber)->devPath(); }

std::string EmulatedKeyboard::otherDeviceNodePath() const {
    return impl_->nodes.size() > kInterfaceCount ? impl_->nodes[kInterfaceCount]->devPath() : std::string();
}

VirtualKeyboard &EmulatedKeyboard::keyboard() { return *impl_->keyboard; }

void EmulatedKeyboard::sendInput(int interfaceNumber, std::vector<uint8_t> report) {
    if (impl_->plugged)
        impl_->queue(*impl_->nodes.at(interfaceNumber), std::move(report));
}

void EmulatedKeyboard::unplug() {
    Impl &d = *impl_;
    if (!d.plugged.exchange(false))
        return;
    d.keyboard->unplug();
    {
        std::lock_guard lock(d.plugMutex);
        d.configHandle.reset();
        d.eventHandle.reset();
    }
    for (int i = 0; i < kInterfaceCount; ++i) {
        Node &node = *d.nodes[i];
        std::error_code ignored;
        fs::rename(d.nodeFile(node), d.hiddenFile(node), ignored);
        // Files still open see the node fail: readable, and every read an error.
        std::lock_guard lock(node.mutex);
        node.input.clear();
        d.makeReadable(node);
    }
    for (int i = 0; i < kInterfaceCount; ++i)
        umockdev_testbed_uevent(d.testbed, (d.nodes[i]->hidSysPath + "/hidraw/" + d.nodes[i]->name).c_str(), "remove");
    umockdev_testbed_uevent(d.testbed, kUsbDevice, "remove");
}

void EmulatedKeyboard::plug() {
    Impl &d = *impl_;
    if (d.plugged)
        return;
    d.keyboard->plug();
    {
        std::lock_guard lock(d.plugMutex);
        d.configHandle = d.keyboard->open(VirtualKeyboard::kConfigPath);
        d.eventHandle = d.keyboard->open(VirtualKeyboard::kEventPath);
    }
    for (int i = 0; i < kInterfaceCount; ++i) {
        Node &node = *d.nodes[i];
        std::lock_guard lock(node.mutex);
        d.takeReadable(node);
        node.input.clear();
    }
    ++d.generation;
    d.plugged = true;
    for (int i = 0; i < kInterfaceCount; ++i) {
        std::error_code ignored;
        fs::rename(d.hiddenFile(*d.nodes[i]), d.nodeFile(*d.nodes[i]), ignored);
    }
    umockdev_testbed_uevent(d.testbed, kUsbDevice, "add");
    for (int i = 0; i < kInterfaceCount; ++i)
        umockdev_testbed_uevent(d.testbed, (d.nodes[i]->hidSysPath + "/hidraw/" + d.nodes[i]->name).c_str(), "add");
}

void EmulatedKeyboard::denyOpen(int interfaceNumber) {
    Node &node = *impl_->nodes.at(interfaceNumber);
    // As root no mode keeps a file from being opened, so the node also points nowhere then.
    ::chmod(impl_->nodeFile(node).c_str(), 0);
    if (::geteuid() == 0) {
        std::error_code ignored;
        fs::rename(impl_->nodeFile(node), impl_->hiddenFile(node), ignored);
    }
}

void EmulatedKeyboard::allowOpen(int interfaceNumber) {
    Node &node = *impl_->nodes.at(interfaceNumber);
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(impl_->hiddenFile(node), ignored)))
        fs::rename(impl_->hiddenFile(node), impl_->nodeFile(node), ignored);
    ::chmod(impl_->nodeFile(node).c_str(), 0666);
}

int EmulatedKeyboard::reportsRead(int interfaceNumber) const { return impl_->nodes.at(interfaceNumber)->reportsRead; }

} // namespace quenlar::emulated
