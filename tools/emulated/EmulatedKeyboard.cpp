// The emulated keyboard in one file: building the umockdev testbed, answering the ioctl, read
// and write requests of its nodes, and plugging and unplugging all share the private Impl and the
// testbed's worker thread, so they stay beside each other and Impl stays out of the header.
#include "EmulatedKeyboard.h"

#include "NodeInput.h"
#include "UsbKeyboardDevice.h"

#include <umockdev.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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

constexpr uint16_t kVendorId = 0x04D9;
// Key under which onConnected tags each client with the plug generation it connected in;
// clientCurrent compares the tag with the current generation to refuse files opened before an
// unplug.
constexpr const char *kGenerationKey = "quenlar-plug-generation";
// The preload library's file name, put first in LD_PRELOAD both for this process (runUnderPreload)
// and for child processes (environment()).
constexpr const char *kPreload = "libumockdev-preload.so.0";

// One hidraw node: which interface of which device it is, and the input reports waiting on it.
struct Node {
    // Lets the plain signal callbacks below, which receive only this Node as user data, reach the
    // Impl that answers the request.
    EmulatedKeyboard::Impl *owner = nullptr;
    // Points into Impl::devices, which build fills completely before any Node is made, so the
    // vector does not reallocate under these pointers.
    const UsbKeyboardDevice *device = nullptr;
    HidrawNodeInfo info;
    // Created in attach, registered with the testbed for devPath(), and detached and released in
    // ~Impl.
    UMockdevIoctlBase *handler = nullptr;
    NodeInput input;

    std::string devPath() const { return "/dev/" + info.name; }
    // False for every node of the other device, whatever its interface number, so feature reports
    // and writes there fail with EPIPE as on an interface without them.
    bool isKeyboardInterface(int number) const {
        return device->productId != EmulatedKeyboard::kOtherProductId && info.interfaceNumber == number;
    }
};

} // namespace

// State reached from three threads: the testbed's worker thread (the on* handlers), the event
// pump, and the caller's thread (plug, unplug, sendInput). The handles are swapped under plugMutex
// and the flags are atomics for that reason.
struct EmulatedKeyboard::Impl {
    EmulatedKeyboardOptions options;
    UMockdevTestbed *testbed = nullptr;
    std::string root;
    std::unique_ptr<VirtualKeyboard> keyboard;
    std::vector<UsbKeyboardDevice> devices;   // the keyboard, then the other device
    std::vector<std::unique_ptr<Node>> nodes; // the keyboard's interfaces 0-3, then the other device's

    std::mutex plugMutex;
    // Bumped by each plug(). It starts at 1, so a client with no tag, whose data reads back as 0,
    // never matches it.
    std::atomic<unsigned> generation{1};
    std::atomic<bool> plugged{true};
    // Null while unplugged. Users copy the shared_ptr through handle(), so an unplug on another
    // thread does not free a handle that is still in use.
    std::shared_ptr<HidHandle> configHandle;
    std::shared_ptr<HidHandle> eventHandle;

    std::atomic<bool> stopping{false};
    std::thread eventPump;

    ~Impl();
    bool build(std::string &error);
    bool attach(Node &node, std::string &error);
    // Moves what the firmware model sent on one of its interfaces to that node, waiting at most
    // timeoutMs for the first report; false when the model's interface failed.
    bool transfer(bool config, int timeoutMs);
    void pumpEvents();
    std::shared_ptr<HidHandle> handle(bool config) {
        std::lock_guard lock(plugMutex);
        return config ? configHandle : eventHandle;
    }
    Node &keyboardNode(int interfaceNumber) { return *nodes.at(interfaceNumber); }
    std::string nodeFile(const Node &node) const { return root + "/dev/" + node.info.name; }
    std::string hiddenFile(const Node &node) const { return root + "/dev/." + node.info.name + ".absent"; }
    // Hiding renames the node file to a dot-file so the node vanishes from /dev. Unhiding renames
    // it back only when that dot-file exists, and rename errors are ignored.
    void hide(const Node &node, bool hidden) {
        std::error_code ignored;
        if (hidden)
            fs::rename(nodeFile(node), hiddenFile(node), ignored);
        else if (fs::exists(fs::symlink_status(hiddenFile(node), ignored)))
            fs::rename(hiddenFile(node), nodeFile(node), ignored);
    }
    void uevents(const char *action);

    gboolean onIoctl(Node &node, UMockdevIoctlClient *client);
    gboolean onRead(Node &node, UMockdevIoctlClient *client);
    gboolean onWrite(Node &node, UMockdevIoctlClient *client);
    void onConnected(Node &node, UMockdevIoctlClient *client);
    // True only while plugged and for a client that connected in the current generation. After
    // unplug and then plug, files opened before keep failing with ENODEV.
    bool clientCurrent(UMockdevIoctlClient *client) const {
        return plugged && GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(client), kGenerationKey)) == generation.load();
    }
};

namespace {

// Signal trampolines: each receives the Node registered in attach as user data and forwards to its
// owner's handler. The handlers complete the client themselves and return TRUE.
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

} // namespace

// Stops and joins the pump before the handlers are detached and the testbed released, since the
// pump reads the handles and pushes into node inputs. It also runs on a partly built Impl when
// build fails, hence the null checks.
EmulatedKeyboard::Impl::~Impl() {
    stopping = true;
    if (eventPump.joinable())
        eventPump.join();
    for (auto &node : nodes) {
        if (testbed && node->handler)
            umockdev_testbed_detach_ioctl(testbed, node->devPath().c_str(), nullptr);
        if (node->handler)
            g_object_unref(node->handler);
    }
    if (testbed)
        g_object_unref(testbed);
}

// Hooks the four request signals to this node, then has umockdev route the node's device path to
// the handler. The pty's two sides then go to NodeInput, so that poll() on the node follows the
// report queue.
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
    // umockdev_testbed_get_dev_fd gives the side umockdev keeps. The node file under the testbed
    // root is the reader's side, and this process opens it too.
    if (!node.input.attach(umockdev_testbed_get_dev_fd(testbed, node.devPath().c_str()), nodeFile(node))) {
        error = "the emulated node " + node.devPath() + " is not a pty as expected";
        return false;
    }
    return true;
}

// Order matters here. The firmware model and its handles come first. Each device's sysfs records
// are added before its nodes are attached. The pump thread starts last, once every node exists.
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
    // The keyboard sits on USB port 2 with hidraw0-3. The other device sits on port 4 starting at
    // hidraw4, which makes nodes[kInterfaceCount] its single node.
    devices.push_back(quenlarKeyboard(options.productId, 2, 0));
    if (options.withOtherDevice)
        devices.push_back(otherKeyboard(kOtherProductId, 4, kInterfaceCount));
    for (const auto &device : devices) {
        for (const auto &record : device.records) {
            GError *failure = nullptr;
            if (!umockdev_testbed_add_from_string(testbed, record.c_str(), &failure)) {
                error = std::string("umockdev refused a device: ") + (failure ? failure->message : "?");
                g_clear_error(&failure);
                return false;
            }
        }
        for (const auto &info : device.nodes) {
            auto node = std::make_unique<Node>();
            node->owner = this;
            node->device = &device;
            node->info = info;
            if (!attach(*node, error))
                return false;
            // Each Node lives behind a unique_ptr, so the address given to the signal handlers
            // stays valid as nodes grows.
            nodes.push_back(std::move(node));
        }
    }
    eventPump = std::thread([this] { pumpEvents(); });
    return true;
}

// On "add" the USB device goes before its hidraw nodes, and on "remove" after them. Listeners thus
// see the parent before its children appear and after they are gone.
void EmulatedKeyboard::Impl::uevents(const char *action) {
    const bool add = std::strcmp(action, "add") == 0;
    if (add)
        umockdev_testbed_uevent(testbed, devices.front().sysPath.c_str(), action);
    for (int i = 0; i < kInterfaceCount; ++i)
        umockdev_testbed_uevent(testbed, keyboardNode(i).info.sysPath.c_str(), action);
    if (!add)
        umockdev_testbed_uevent(testbed, devices.front().sysPath.c_str(), action);
}

// Reads the model's handle until it runs dry: the first read waits timeoutMs and later ones wait
// 0. A read returning 0 ends the loop with true, a negative one with false. Without a handle
// (while unplugged) the result is false too.
bool EmulatedKeyboard::Impl::transfer(bool config, int timeoutMs) {
    Node &node = keyboardNode(config ? kConfigInterface : kEventInterface);
    const auto current = handle(config);
    if (!current)
        return false;
    for (;;) {
        std::array<uint8_t, 65> report{};
        // At most 65 bytes on the configuration interface (the leading 0 plus 64 data bytes) and 4
        // on the event interface (id plus 3 data bytes). A 65-byte config read pushes bytes 1-64,
        // and a 4-byte event read pushes all 4.
        const int n = current->read(std::span(report).first(config ? 65 : 4), timeoutMs);
        if (n <= 0)
            return n == 0;
        // The configuration interface has no numbered reports: the kernel hands out the 64 data
        // bytes without the 0 in front.
        node.input.push({report.begin() + (config ? 1 : 0), report.begin() + n});
        timeoutMs = 0;
    }
}

// What the model answers to a request is on the node before the request completes (the blocks of
// a block read, the acknowledgement of a write step). What it sends later on its own (a late
// acknowledgement, a key press) this thread carries over.
void EmulatedKeyboard::Impl::pumpEvents() {
    // The 50 ms wait means stopping is noticed within about that long. After a failure (no handle
    // while unplugged, or a read error) the thread sleeps 10 ms instead of spinning.
    while (!stopping)
        if (!transfer(false, 50))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Tags every new client with the current generation, even while unplugged, so such a client is
// stale once the next plug bumps the generation.
void EmulatedKeyboard::Impl::onConnected(Node &node, UMockdevIoctlClient *client) {
    g_object_set_data(G_OBJECT(client), kGenerationKey, GUINT_TO_POINTER(generation.load()));
    // An opened hidraw file sees the reports that arrive after it was opened.
    if (plugged)
        node.input.clear();
}

// Requests are matched by number only, because their size bits vary: the name, phys, uniq and
// feature requests carry the caller's buffer length, and that length bounds the copies below.
gboolean EmulatedKeyboard::Impl::onIoctl(Node &node, UMockdevIoctlClient *client) {
    const gulong request = umockdev_ioctl_client_get_request(client);
    const unsigned size = _IOC_SIZE(request);
    auto done = [&](long result, int error) {
        umockdev_ioctl_client_complete(client, result, error);
        return TRUE;
    };
    // The memory the client's pointer argument points at, here.
    auto clientMemory = [&](std::size_t length) -> uint8_t * {
        GError *error = nullptr;
        UMockdevIoctlData *data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, length, &error);
        g_clear_error(&error);
        return data ? data->data : nullptr;
    };
    auto answer = [&](const void *bytes, std::size_t length, long result) {
        uint8_t *memory = clientMemory(length);
        if (!memory)
            return done(-1, EFAULT);
        std::memcpy(memory, bytes, length);
        return done(result, 0);
    };
    // An ioctl outside the hidraw type 'H' is reported as unsupported, before the plug state is
    // checked.
    if (_IOC_TYPE(request) != 'H')
        return done(-1, ENOTTY);
    if (!clientCurrent(client))
        return done(-1, ENODEV);
    const unsigned nr = _IOC_NR(request);
    if (nr == _IOC_NR(HIDIOCGRDESCSIZE)) {
        const int descriptorSize = static_cast<int>(node.info.descriptor.size());
        return answer(&descriptorSize, sizeof descriptorSize, 0);
    }
    if (nr == _IOC_NR(HIDIOCGRDESC)) {
        auto *descriptor = reinterpret_cast<hidraw_report_descriptor *>(clientMemory(sizeof(hidraw_report_descriptor)));
        if (!descriptor)
            return done(-1, EFAULT);
        // value holds HID_MAX_DESCRIPTOR_SIZE bytes, so a larger requested size is refused. A size
        // smaller than the descriptor gets only the first size bytes.
        if (descriptor->size > HID_MAX_DESCRIPTOR_SIZE)
            return done(-1, EINVAL);
        std::memcpy(descriptor->value, node.info.descriptor.data(),
                    std::min<std::size_t>(descriptor->size, node.info.descriptor.size()));
        return done(0, 0);
    }
    if (nr == _IOC_NR(HIDIOCGRAWINFO)) {
        hidraw_devinfo info{};
        info.bustype = BUS_USB;
        // hidraw_devinfo's id fields are signed 16-bit. The cast keeps the bit pattern, so a
        // reader taking them as unsigned gets the ids back unchanged.
        info.vendor = static_cast<__s16>(kVendorId);
        info.product = static_cast<__s16>(node.device->productId);
        return answer(&info, sizeof info, 0);
    }
    // The result is the bytes copied including the terminator, or size when the text does not fit,
    // and then no terminator is copied. For a 10-character name and size 256, n = 11: the
    // zero-filled 256 bytes are written and 11 is returned. HIDIOCGRAWUNIQ has empty text, so its
    // result is 1.
    if (nr == _IOC_NR(HIDIOCGRAWNAME(0)) || nr == _IOC_NR(HIDIOCGRAWPHYS(0)) || nr == _IOC_NR(HIDIOCGRAWUNIQ(0))) {
        // Phys is the part of the USB sysfs path after its last '-', plus the interface. For
        // .../usb1/1-2 and interface 3 it reads usb-0000:00:14.0-2/input3, matching HID_PHYS in
        // the device's records.
        std::string text;
        if (nr == _IOC_NR(HIDIOCGRAWNAME(0)))
            text = node.device->name;
        else if (nr == _IOC_NR(HIDIOCGRAWPHYS(0)))
            text = "usb-0000:00:14.0-" + node.device->sysPath.substr(node.device->sysPath.rfind('-') + 1) + "/input" +
                   std::to_string(node.info.interfaceNumber);
        std::vector<char> bytes(size, 0);
        const std::size_t n = std::min<std::size_t>(text.size() + 1, size);
        std::memcpy(bytes.data(), text.c_str(), n);
        // A zero-length buffer gets result 0 without its memory being resolved.
        return size == 0 ? done(0, 0) : answer(bytes.data(), size, static_cast<long>(n));
    }
    if (nr == _IOC_NR(HIDIOCSFEATURE(0)) || nr == _IOC_NR(HIDIOCGFEATURE(0))) {
        // Feature requests reach the model only on the keyboard's configuration interface.
        // Elsewhere, or with no buffer, they fail with EPIPE.
        if (!node.isKeyboardInterface(kConfigInterface) || size == 0)
            return done(-1, EPIPE); // no feature report here: the device stalls the request
        uint8_t *memory = clientMemory(size);
        if (!memory)
            return done(-1, EFAULT);
        const auto handle = this->handle(true);
        const std::span<uint8_t> buffer(memory, size);
        const bool send = nr == _IOC_NR(HIDIOCSFEATURE(0));
        // The model reads from or writes into the client's memory directly. A negative result, or
        // a missing handle while unplugged, becomes EPIPE.
        const int n = !handle ? -1 : send ? handle->sendFeatureReport(buffer) : handle->getFeatureReport(buffer);
        // After a sent command, the model's answers on both interfaces are moved to the nodes
        // before the ioctl completes, so a reader polling right after sees them.
        if (send) {
            transfer(true, 0);
            transfer(false, 0);
        }
        return n < 0 ? done(-1, EPIPE) : done(n, 0);
    }
    return done(-1, EINVAL);
}

gboolean EmulatedKeyboard::Impl::onRead(Node &node, UMockdevIoctlClient *client) {
    if (!clientCurrent(client)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    // Readers poll first, so a report waits; a read without one gets a short grace period
    // rather than a wrong "nothing there" (a late report may be on its way).
    const auto report = node.input.pop(std::chrono::milliseconds(200));
    if (!report) {
        umockdev_ioctl_client_complete(client, -1, EAGAIN);
        return TRUE;
    }
    UMockdevIoctlData *buffer = umockdev_ioctl_client_get_arg(client);
    // A report longer than the caller's buffer is cut to the buffer's length and the rest is
    // dropped. The result is the number of bytes copied.
    const int n = std::min(static_cast<int>(report->size()), buffer->data_len);
    umockdev_ioctl_data_update(buffer, 0, const_cast<uint8_t *>(report->data()), n);
    umockdev_ioctl_client_complete(client, n, 0);
    return TRUE;
}

gboolean EmulatedKeyboard::Impl::onWrite(Node &node, UMockdevIoctlClient *client) {
    if (!clientCurrent(client)) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return TRUE;
    }
    if (!node.isKeyboardInterface(kConfigInterface)) {
        umockdev_ioctl_client_complete(client, -1, EPIPE);
        return TRUE;
    }
    UMockdevIoctlData *buffer = umockdev_ioctl_client_get_arg(client);
    const auto handle = this->handle(true);
    // The client's bytes go unchanged to the model's configuration handle as an output report.
    const int n = handle ? handle->write(std::span<const uint8_t>(buffer->data, buffer->data_len)) : -1;
    // Drains the event interface, so an acknowledgement caused by the write is on interface 1
    // before write() returns.
    transfer(false, 0);
    // The result is the bytes the model took, or -1 with EPIPE when it refused them or is
    // unplugged.
    umockdev_ioctl_client_complete(client, n < 0 ? -1 : n, n < 0 ? EPIPE : 0);
    return TRUE;
}

// --- the public side ----------------------------------------------------------------------------

namespace {
// AddressSanitizer wants its runtime first among the libraries; the preload comes before it.
std::string asanOptionsWithPreload() {
    // An existing verify_asan_link_order setting is left as it is. Otherwise the setting is
    // appended, so detect_leaks=0 becomes detect_leaks=0:verify_asan_link_order=0.
    const std::string existing = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    if (existing.find("verify_asan_link_order") != std::string::npos)
        return existing;
    return existing.empty() ? "verify_asan_link_order=0" : existing + ":verify_asan_link_order=0";
}
} // namespace

void runUnderPreload(char **argv) {
    const char *preload = std::getenv("LD_PRELOAD");
    // An existing umockdev preload means this is already the re-executed run, which keeps the exec
    // from repeating.
    if (preload && std::strstr(preload, "libumockdev-preload"))
        return;
    // umockdev's preload goes in front of any preload already set: libx.so becomes
    // libumockdev-preload.so.0:libx.so.
    const std::string preloads = preload && *preload ? std::string(kPreload) + ":" + preload : kPreload;
    ::setenv("LD_PRELOAD", preloads.c_str(), 1);
    ::setenv("ASAN_OPTIONS", asanOptionsWithPreload().c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // execv returns only on failure, and the caller then carries on without the preload.
    std::perror("cannot run this program again under umockdev's preload");
}

// On failure impl is destroyed here, and ~Impl releases whatever build had made so far.
std::unique_ptr<EmulatedKeyboard> EmulatedKeyboard::create(const EmulatedKeyboardOptions &options, std::string &error) {
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    if (!impl->build(error))
        return nullptr;
    return std::unique_ptr<EmulatedKeyboard>(new EmulatedKeyboard(std::move(impl)));
}

EmulatedKeyboard::EmulatedKeyboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

EmulatedKeyboard::~EmulatedKeyboard() = default;

const std::string &EmulatedKeyboard::rootDir() const {
    return impl_->root;
}

// UMOCKDEV_DIR points a child's preload at this testbed. The child's LD_PRELOAD is the bare
// library, without this process's other preloads.
std::vector<std::string> EmulatedKeyboard::environment() const {
    return {"UMOCKDEV_DIR=" + impl_->root, std::string("LD_PRELOAD=") + kPreload,
            "ASAN_OPTIONS=" + asanOptionsWithPreload()};
}

std::string EmulatedKeyboard::nodePath(int interfaceNumber) const {
    return impl_->keyboardNode(interfaceNumber).devPath();
}

std::string EmulatedKeyboard::otherDeviceNodePath() const {
    // Nodes past the keyboard's four belong to the other device. The result is empty when that
    // device was not requested.
    return impl_->nodes.size() > kInterfaceCount ? impl_->nodes[kInterfaceCount]->devPath() : std::string();
}

VirtualKeyboard &EmulatedKeyboard::keyboard() {
    return *impl_->keyboard;
}

void EmulatedKeyboard::sendInput(int interfaceNumber, std::vector<uint8_t> report) {
    // Reports queued while unplugged are dropped.
    if (impl_->plugged)
        impl_->keyboardNode(interfaceNumber).input.push(std::move(report));
}

void EmulatedKeyboard::unplug() {
    Impl &d = *impl_;
    // exchange makes only the first of repeated unplugs act.
    if (!d.plugged.exchange(false))
        return;
    d.keyboard->unplug();
    {
        // The handles are reset under the mutex, so transfer and the handlers see null from now on
        // and fail instead of reaching the model.
        std::lock_guard lock(d.plugMutex);
        d.configHandle.reset();
        d.eventHandle.reset();
    }
    // fail() leaves the pty readable with an empty queue. A reader blocked in poll() wakes, and
    // its read then ends in ENODEV.
    for (int i = 0; i < kInterfaceCount; ++i) {
        d.hide(d.keyboardNode(i), true);
        // Files still open see the node fail.
        d.keyboardNode(i).input.fail();
    }
    // The remove events go last, when the nodes are already gone from /dev.
    d.uevents("remove");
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
    // Old reports are dropped and the generation bumped before plugged turns true. Files opened
    // before the unplug then stay refused, and no accepted client sees the previous connection's
    // reports.
    for (int i = 0; i < kInterfaceCount; ++i)
        d.keyboardNode(i).input.clear();
    ++d.generation;
    d.plugged = true;
    for (int i = 0; i < kInterfaceCount; ++i)
        d.hide(d.keyboardNode(i), false);
    // The nodes are back in /dev before the add events, so a listener reacting to them can open
    // them.
    d.uevents("add");
}

// Mode 0 keeps an ordinary user from opening the node.
void EmulatedKeyboard::denyOpen(int interfaceNumber) {
    const Node &node = impl_->keyboardNode(interfaceNumber);
    ::chmod(impl_->nodeFile(node).c_str(), 0);
    // As root no file mode keeps a node from being opened: there the node is absent instead.
    if (::geteuid() == 0)
        impl_->hide(node, true);
}

// Unhiding leaves the file alone when the node was not hidden. Mode 0620 is set afterwards in
// either case.
void EmulatedKeyboard::allowOpen(int interfaceNumber) {
    const Node &node = impl_->keyboardNode(interfaceNumber);
    impl_->hide(node, false);
    ::chmod(impl_->nodeFile(node).c_str(), 0620);
}

int EmulatedKeyboard::reportsRead(int interfaceNumber) const {
    return impl_->keyboardNode(interfaceNumber).input.reportsHandedOut();
}

} // namespace quenlar::emulated
