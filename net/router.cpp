// The router asked to forward the game's port; see router.h.
#include "net/router.h"

#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#define ENABLE_STRNATPMPERR   // the library names its codes
#include <natpmp.h>
#include <sys/select.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using Clock = std::chrono::steady_clock;

struct RouterPort::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;   // close was called
    bool done = false;   // the thread has taken its mapping back and ended
    uint32_t lease_s = ROUTER_LEASE_S;
    RouterReport report;
};

namespace {

// How long one NAT-PMP question waits for its answer (the library resends it after
// 250 ms, then 500 ms), and a goodbye for its acknowledgement.
const int NATPMP_WAIT_MS = 1000;
const int NATPMP_GOODBYE_MS = 400;
// How long the search for a UPnP gateway listens for answers.
const int UPNP_SEARCH_MS = 2000;
// Outside ports tried in turn, from the game's own, where the router's are taken.
const int UPNP_PORTS_TRIED = 8;
// The name a mapping carries in the router's list.
const char *const MAPPING_NAME = "Quebra-Pau";

// How one way of asking went.
enum class Asked { OPEN, NO_ANSWER, FAULT };

// The mapping this machine holds on the router, as the thread keeps it.
struct Held {
    enum { NONE, NATPMP, UPNP } by = NONE;
    uint16_t outside_port = 0;
    uint32_t lease_s = 0;
    std::string control_url, service, lan_address;   // UPnP's
};

using SharedPtr = std::shared_ptr<RouterPort::Shared>;

bool stopped(RouterPort::Shared &s)
{
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stop;
}

void set_report(RouterPort::Shared &s, const RouterReport &r)
{
    std::lock_guard<std::mutex> lock(s.mutex);
    s.report = r;
}

// Waits for the answer to the request pending on n, the library resending it as due,
// for at most ms or until close: the library's code (0 with *answer filled in), or
// NATPMP_TRYAGAIN when nothing came.
int natpmp_wait(natpmp_t *n, natpmpresp_t *answer, RouterPort::Shared &s, int ms)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int r = readnatpmpresponseorretry(n, answer);
        if (r != NATPMP_TRYAGAIN || stopped(s) || Clock::now() >= until)
            return r;
        timeval tv = {0, 20000};   // short, so that close is seen
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(n->s, &readable);
        select(n->s + 1, &readable, nullptr, nullptr, &tv);
    }
}

// True when a NAT-PMP code means no router speaks it here (as against a router's refusal).
bool natpmp_silent(int r)
{
    return r == NATPMP_TRYAGAIN || r == NATPMP_ERR_NOGATEWAYSUPPORT || r == NATPMP_ERR_CANNOTGETGATEWAY ||
           r == NATPMP_ERR_RECVFROM || r == NATPMP_ERR_WRONGPACKETSOURCE;
}

// Asks NAT-PMP's router to map port to outside_port (0: any) for lease_s; on OPEN,
// *held and *outside (the router's outside address) are set, else *why on a FAULT.
Asked natpmp_map(RouterPort::Shared &s, uint16_t port, uint16_t outside_port, uint32_t lease_s, Held *held,
                 uint32_t *outside, std::string *why)
{
    natpmp_t n;
    if (initnatpmp(&n, 0, 0) < 0)
        return Asked::NO_ANSWER;
    natpmpresp_t answer = {};
    int r = sendpublicaddressrequest(&n);
    if (r >= 0)
        r = natpmp_wait(&n, &answer, s, NATPMP_WAIT_MS);
    Asked asked = Asked::FAULT;
    uint32_t address = r == 0 ? ntohl(answer.pnu.publicaddress.addr.s_addr) : 0;
    if (r == 0 && answer.type != NATPMP_RESPTYPE_PUBLICADDRESS) {
        *why = "NAT-PMP: an answer of another kind";
    } else if (r == 0 && outside_kind(address) == OutsideKind::NONE) {
        *why = "NAT-PMP: no outside address (" + dotted_quad(address) + ")";
    } else if (r == 0 && (r = sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, port, outside_port, lease_s)) >= 0 &&
               (r = natpmp_wait(&n, &answer, s, NATPMP_WAIT_MS)) == 0) {
        NatPmpMapping m = {answer.type, answer.resultcode, answer.pnu.newportmapping.privateport,
                           answer.pnu.newportmapping.mappedpublicport, answer.pnu.newportmapping.lifetime};
        uint32_t lease = 0;
        *why = check_natpmp_mapping(m, port, &lease);
        if (why->empty()) {
            *held = {Held::NATPMP, m.public_port, lease, "", "", ""};
            *outside = address;
            asked = Asked::OPEN;
        } else {
            *why = "NAT-PMP: " + *why;
        }
    }
    if (r != 0)
        asked = natpmp_silent(r) ? Asked::NO_ANSWER : Asked::FAULT;
    if (r != 0 && asked == Asked::FAULT)
        *why = std::string("NAT-PMP: ") + strnatpmperr(r);
    closenatpmp(&n);
    return asked;
}

// Takes a NAT-PMP mapping back: lifetime 0, answered or not within NATPMP_GOODBYE_MS.
void natpmp_unmap(RouterPort::Shared &s, uint16_t port)
{
    natpmp_t n;
    if (initnatpmp(&n, 0, 0) < 0)
        return;
    natpmpresp_t answer = {};
    if (sendnewportmappingrequest(&n, NATPMP_PROTOCOL_UDP, port, 0, 0) >= 0)
        natpmp_wait(&n, &answer, s, NATPMP_GOODBYE_MS);
    closenatpmp(&n);
}

// Adds (or renews) the UPnP mapping of held's outside port to port; the router's code.
int upnp_add(const Held &held, uint16_t port, uint32_t lease_s)
{
    std::string outside = std::to_string(held.outside_port), inside = std::to_string(port);
    std::string lease = std::to_string(lease_s);
    int r = UPNP_AddPortMapping(held.control_url.c_str(), held.service.c_str(), outside.c_str(), inside.c_str(),
                                held.lan_address.c_str(), MAPPING_NAME, "UDP", nullptr, lease.c_str());
    if (r == 725)   // OnlyPermanentLeasesSupported: one without a lease, taken back at the end all the same
        r = UPNP_AddPortMapping(held.control_url.c_str(), held.service.c_str(), outside.c_str(), inside.c_str(),
                                held.lan_address.c_str(), MAPPING_NAME, "UDP", nullptr, "0");
    return r;
}

// Finds a UPnP gateway: its control URL, service and this machine's address facing it
// into *held. NO_ANSWER when none answered the search.
Asked upnp_find(Held *held, std::string *why)
{
    // Every kind at once, answers gathered for UPNP_SEARCH_MS in all (the library's own
    // search asks one kind after another, 2 s each, where nothing answers).
    static const char *const kinds[] = {"urn:schemas-upnp-org:device:InternetGatewayDevice:1",
                                        "urn:schemas-upnp-org:service:WANIPConnection:1",
                                        "urn:schemas-upnp-org:service:WANPPPConnection:1", "upnp:rootdevice", nullptr};
    int error = 0;
    UPNPDev *devices =
        upnpDiscoverDevices(kinds, UPNP_SEARCH_MS, nullptr, nullptr, UPNP_LOCAL_PORT_ANY, 0, 2, &error, 1);
    if (!devices)
        return Asked::NO_ANSWER;
    UPNPUrls urls = {};
    IGDdatas data = {};
    char lan[64] = {};
    int found = UPNP_GetValidIGD(devices, &urls, &data, lan, sizeof lan);
    freeUPNPDevlist(devices);
    uint32_t lan_address = 0;
    Asked asked = Asked::FAULT;
    if (found == 0)
        asked = Asked::NO_ANSWER;
    else if (found != 1)
        *why = found == 2 ? "UPnP: the gateway says it is not connected" : "UPnP: no gateway among the devices found";
    else if (!urls.controlURL || !read_dotted_quad(lan, sizeof lan, &lan_address) ||
             memchr(data.first.servicetype, 0, sizeof data.first.servicetype) == nullptr)
        *why = "UPnP: a gateway's description that is no use";
    else {
        *held = {Held::UPNP, 0, 0, urls.controlURL, data.first.servicetype, lan};
        asked = Asked::OPEN;
    }
    if (found != 0)
        FreeUPNPUrls(&urls);
    return asked;
}

// Asks a UPnP gateway to map port (the game's, or the next free of UPNP_PORTS_TRIED
// from it); on OPEN, *held and *outside are set, else *why on a FAULT.
Asked upnp_map(RouterPort::Shared &s, uint16_t port, uint32_t lease_s, Held *held, uint32_t *outside, std::string *why)
{
    Held found;
    Asked asked = upnp_find(&found, why);
    if (asked != Asked::OPEN || stopped(s))
        return asked == Asked::OPEN ? Asked::NO_ANSWER : asked;
    char text[64] = {};
    int r = UPNP_GetExternalIPAddress(found.control_url.c_str(), found.service.c_str(), text);
    uint32_t address = 0;
    if (r != 0 || !read_dotted_quad(text, sizeof text, &address) || outside_kind(address) == OutsideKind::NONE) {
        *why = r != 0 ? "UPnP: no outside address (error " + std::to_string(r) + ")" : "UPnP: no outside address";
        return Asked::FAULT;
    }
    for (int i = 0; i < UPNP_PORTS_TRIED && port + i <= 65535; i++) {
        found.outside_port = (uint16_t)(port + i);
        r = upnp_add(found, port, lease_s);
        if (r == 0) {
            found.lease_s = lease_s;
            *held = found;
            *outside = address;
            return Asked::OPEN;
        }
        if (r != 718 && r != 729)   // not a port taken: another port will not do better
            break;
    }
    *why = "UPnP: the mapping was refused (error " + std::to_string(r) + ")";
    return Asked::FAULT;
}

// Asks NAT-PMP, then UPnP; the report of what came of it.
RouterReport ask(RouterPort::Shared &s, uint16_t port, Held *held)
{
    RouterReport r;
    r.game_port = port;
    std::string natpmp_why, upnp_why;
    Asked by_natpmp = natpmp_map(s, port, port, s.lease_s, held, &r.outside, &natpmp_why);
    Asked by_upnp = Asked::NO_ANSWER;
    if (by_natpmp != Asked::OPEN && !stopped(s))
        by_upnp = upnp_map(s, port, s.lease_s, held, &r.outside, &upnp_why);
    if (by_natpmp == Asked::OPEN || by_upnp == Asked::OPEN) {
        r.state = RouterState::OPEN;
        r.outside_port = held->outside_port;
        r.by = held->by == Held::NATPMP ? "NAT-PMP" : "UPnP";
    } else if (by_natpmp == Asked::FAULT || by_upnp == Asked::FAULT) {
        r.state = RouterState::FAILED;
        r.why = natpmp_why.empty() ? upnp_why : upnp_why.empty() ? natpmp_why : natpmp_why + "; " + upnp_why;
    } else {
        r.state = RouterState::NO_ROUTER;
    }
    return r;
}

// Renews the mapping held, as it was made; false when the router no longer grants it.
bool renew(RouterPort::Shared &s, uint16_t port, Held *held, RouterReport *r)
{
    if (held->by == Held::UPNP)
        return upnp_add(*held, port, held->lease_s) == 0;
    Held again;
    std::string why;
    if (natpmp_map(s, port, held->outside_port, s.lease_s, &again, &r->outside, &why) != Asked::OPEN)
        return false;
    *held = again;
    r->outside_port = again.outside_port;
    return true;
}

// Takes the mapping held back.
void release(RouterPort::Shared &s, uint16_t port, const Held &held)
{
    if (held.by == Held::NATPMP)
        natpmp_unmap(s, port);
    else if (held.by == Held::UPNP)
        UPNP_DeletePortMapping(held.control_url.c_str(), held.service.c_str(),
                               std::to_string(held.outside_port).c_str(), "UDP", nullptr);
}

// The thread: asks, renews at half the lease until close, then takes the mapping back.
void run(SharedPtr s, uint16_t port)
{
    Held held;
    RouterReport report = ask(*s, port, &held);
    set_report(*s, report);
    for (;;) {
        std::unique_lock<std::mutex> lock(s->mutex);
        auto half_lease = std::chrono::seconds(held.by == Held::NONE ? 86400 : held.lease_s / 2 + 1);
        if (s->wake.wait_for(lock, half_lease, [&] { return s->stop; }))
            break;
        lock.unlock();
        if (held.by != Held::NONE && !renew(*s, port, &held, &report)) {
            report.state = RouterState::FAILED;
            report.why = "the router no longer renews the mapping";
            held = Held();
        }
        set_report(*s, report);
    }
    release(*s, port, held);
    std::lock_guard<std::mutex> lock(s->mutex);
    s->done = true;
    s->wake.notify_all();
}

}   // namespace

RouterPort::RouterPort(uint16_t port, uint32_t lease_s) : shared_(std::make_shared<Shared>())
{
    shared_->lease_s = lease_s;
    shared_->report.state = RouterState::ASKING;
    shared_->report.game_port = port;
    try {
        std::thread(run, shared_, port).detach();
    } catch (const std::system_error &) {
        shared_->report.state = RouterState::FAILED;
        shared_->report.why = "no thread to ask it with";
        shared_->done = true;
    }
}

RouterPort::~RouterPort()
{
    close();
}

RouterReport RouterPort::report(void)
{
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->report;
}

void RouterPort::close(int wait_ms)
{
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->stop = true;
    shared_->wake.notify_all();
    shared_->wake.wait_for(lock, std::chrono::milliseconds(wait_ms), [&] { return shared_->done; });
}
