// The link between two games over enet; see link.h.
#include "net/link.h"

#include <enet/enet.h>

#include "net/addresses.h"

// Channels: greetings and control messages in order, inputs as they come.
static const int CONTROL_CHANNEL = 0;
static const int INPUT_CHANNEL = 1;
// A joining game knocks again this often while its connection is not answered.
static const uint32_t KNOCK_EVERY_MS = 200;
// A peer is pinged this often while nothing else goes to it, so a peer silent for
// LINK_SILENCE_MS is gone.
static const uint32_t PING_MS = 1000;
// The largest datagram a message needs, with room to spare, and what one peer may
// keep waiting in enet's queues: whatever a peer sends, the memory it costs is bounded.
static const size_t MOST_PACKET_BYTES = 512;
static const size_t MOST_WAITING_BYTES = 64 * 1024;

bool start_enet(void)
{
    static bool started = enet_initialize() == 0;
    return started;
}

std::string host_text(uint32_t host)
{
    ENetAddress address = {host, 0};
    char ip[64];
    return enet_address_get_host_ip(&address, ip, sizeof ip) == 0 ? ip : "?";
}

std::string address_text(uint32_t host, uint16_t port)
{
    std::string ip = host_text(host);
    return ip == "?" ? ip : ip + ":" + std::to_string(port);
}

// The peer's address, for the lines.
static std::string peer_text(ENetPeer *peer)
{
    return address_text(peer->address.host, peer->address.port);
}

// The line of a lost peer: "lost the other player: nothing heard for 12 s".
static std::string lost_line(int silence_ms)
{
    std::string seconds = std::to_string(silence_ms / 1000);
    if (silence_ms % 1000)
        seconds += "." + std::to_string(silence_ms % 1000 / 100);
    return "lost the other player: nothing heard for " + seconds + " s";
}

// enet gives up on a peer that leaves a reliable packet unanswered this long. It is
// only a backstop, beyond the silence that judges: a paused machine leaves its pings
// unanswered for as long as it sleeps.
static const uint32_t ENET_GIVE_UP_MS = LINK_SILENCE_MS + 5000;

// Pings, and enet's own time-out as a second guard beside the silence.
static void watch_closely(ENetPeer *peer)
{
    enet_peer_ping_interval(peer, PING_MS);
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, ENET_GIVE_UP_MS, ENET_GIVE_UP_MS);
}

// The link whose host enet is servicing on this thread: enet's intercept is given
// only the host.
static thread_local NetLink *servicing = nullptr;

// enet's intercept: on a host the link's door takes knocks and attempts turned away;
// on a joining game the link takes the host's cookie.
static int ENET_CALLBACK screen_for_link(ENetHost *, ENetEvent *)
{
    return servicing && servicing->screen_datagram() ? 1 : 0;
}

// Marks link as the one serviced for as long as it lives.
struct Servicing {
    explicit Servicing(NetLink *link) { servicing = link; }
    ~Servicing() { servicing = nullptr; }
};

// Bounds what one peer may make enet keep.
static void bound_memory(ENetHost *host)
{
    host->maximumPacketSize = MOST_PACKET_BYTES;
    host->maximumWaitingData = MOST_WAITING_BYTES;
}

NetLink::NetLink(ENetHost *host, bool hosting, const std::string &version, const std::string &where)
    : host_(host), hosting_(hosting), version_(version.substr(0, VERSION_BYTES)), where_(where)
{
    bound_memory(host);
    host->intercept = screen_for_link;
    if (hosting) {
        arrived_.assign(host->peerCount, 0);
        machine_ = machine_name();
    }
}

std::unique_ptr<NetLink> NetLink::host(uint16_t port, const std::string &version, std::string *error)
{
    ENetAddress address = {ENET_HOST_ANY, port};
    ENetHost *host = start_enet() ? enet_host_create(&address, PEER_SLOTS, 2, 0, 0) : nullptr;
    if (!host) {
        *error = "cannot listen on port " + std::to_string(port) + " (is another program using it?)";
        return nullptr;
    }
    return std::unique_ptr<NetLink>(new NetLink(host, true, version, "port " + std::to_string(port)));
}

std::unique_ptr<NetLink> NetLink::join(const std::string &name, uint16_t port, const std::string &version,
                                       std::string *error)
{
    ENetAddress address = {0, port};
    if (!start_enet() || enet_address_set_host(&address, name.c_str()) != 0) {
        *error = "cannot find the host '" + name + "'";
        return nullptr;
    }
    ENetHost *host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host) {
        *error = "cannot open a connection to " + name;
        return nullptr;
    }
    std::unique_ptr<NetLink> link(new NetLink(host, false, version, name + ":" + std::to_string(port)));
    link->target_host_ = address.host;
    link->target_port_ = address.port;
    link->joined_at_ = enet_time_get();
    link->knock();
    return link;
}

std::unique_ptr<NetLink> NetLink::watch(const std::string &name, uint16_t port, const std::string &version,
                                        std::string *error)
{
    std::unique_ptr<NetLink> link = join(name, port, version, error);
    if (link)
        link->watching_ = true;
    return link;
}

NetLink::~NetLink()
{
    if (peer_)
        enet_peer_disconnect_now(peer_, 0);
    enet_host_destroy(host_);
}

LinkState NetLink::poll(int timeout_ms)
{
    Servicing serviced(this);
    ENetEvent event;
    uint32_t wait = timeout_ms > 0 ? (uint32_t)timeout_ms : 0;
    if (hosting_)
        forget_half_open();
    if (!hosting_ && state_ == LinkState::WAITING && !peer_ && enet_time_get() - knocked_at_ >= KNOCK_EVERY_MS)
        knock();
    while (enet_host_service(host_, &event, wait) > 0) {
        wait = 0;
        if (event.type == ENET_EVENT_TYPE_CONNECT)
            on_connect(event.peer);
        else if (event.type == ENET_EVENT_TYPE_DISCONNECT)
            on_disconnect(event.peer);
        else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            on_receive(event.peer, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
        }
    }
    if (hosting_) {
        forget_half_open();
        refuse_slow_greeters();
        drop_lapsed_spectators();
        turned_away_lines_.flush(enet_time_get(), &notices_);
    }
    if (state_ == LinkState::READY && peer_ && silent_ms() > (uint32_t)silence_limit_ms_)
        end(LinkState::GONE, lost_line(silence_limit_ms_));
    if (!hosting_ && state_ == LinkState::WAITING && enet_time_get() - joined_at_ > (uint32_t)JOIN_MS)
        end(LinkState::REFUSED, "no game answered at " + where_);
    return state_;
}

// The joining game's knock at the host's door, from the port it connects from; it
// knocks again every KNOCK_EVERY_MS until the host's cookie comes.
void NetLink::knock(void)
{
    uint8_t bytes[KNOCK_BYTES];
    knock_bytes(bytes);
    ENetBuffer buffer = {bytes, KNOCK_BYTES};
    ENetAddress to = {target_host_, target_port_};
    enet_socket_send(host_->socket, &to, &buffer, 1);
    knocked_at_ = enet_time_get();
}

// The joining game's connection attempt, carrying the host's cookie.
void NetLink::connect_with(uint32_t cookie)
{
    ENetAddress to = {target_host_, target_port_};
    peer_ = enet_host_connect(host_, &to, 2, cookie);
    if (!peer_) {
        end(LinkState::REFUSED, "cannot open a connection to " + where_);
        return;
    }
    enet_peer_timeout(peer_, ENET_PEER_TIMEOUT_LIMIT, JOIN_MS + 1000, JOIN_MS + 1000);   // the deadline's backstop
    // The knock and its cookie were a round trip: enet repeats a lost attempt after
    // about three of those, not after its 0.5 s for a link it knows nothing of.
    uint32_t round_trip = enet_time_get() - knocked_at_;
    peer_->roundTripTime = round_trip > 20 ? round_trip : 20;
    peer_->roundTripTimeVariance = peer_->roundTripTime / 2;
}

bool NetLink::screen_datagram(void)
{
    const uint8_t *data = host_->receivedData;
    size_t size = host_->receivedDataLength;
    const ENetAddress &from = host_->receivedAddress;
    if (!hosting_) {
        uint32_t cookie;
        if (!read_cookie(data, size, &cookie))
            return false;
        if (!peer_ && state_ == LinkState::WAITING && from.host == target_host_ && from.port == target_port_)
            connect_with(cookie);
        return true;
    }
    if (is_ask(data, size)) {
        answer_ask();
        return true;
    }
    DoorVerdict verdict = door_.judge(from.host, from.port, data, size, enet_time_get());
    if (verdict == DoorVerdict::KNOCK)
        answer_knock();
    else if (verdict == DoorVerdict::DROPPED || (opens_connection(data, size) && !admit(from.host, from.port)))
        strangers_dropped_++;
    else
        return false;
    return true;
}

// Host: answers the knock just received with its address's cookie, unless it did so
// just now.
void NetLink::answer_knock(void)
{
    const ENetAddress &from = host_->receivedAddress;
    if (!knock_echo_.answer(from.host, from.port, enet_time_get()))
        return;
    uint8_t bytes[COOKIE_BYTES];
    cookie_bytes(door_.cookie(from.host, from.port, enet_time_get()), bytes);
    ENetBuffer buffer = {bytes, COOKIE_BYTES};
    enet_socket_send(host_->socket, &from, &buffer, 1);
    knocks_answered_++;
}

// Host: true when the greeted player or a spectator holds peer's slot.
bool NetLink::greeted(const ENetPeer *peer) const
{
    return peer == peer_ || spectators_.has(peer);
}

// A free slot's guess at the round trip to whoever comes next: enet repeats its answer
// to an attempt after about three of these (not after its own 0.5 s), so an answer
// lost under a flood is made good in time.
static const uint32_t NEWCOMER_ROUND_TRIP_MS = 100;

// Host: stamps each slot taken since the last look with now, and frees the stamps
// of slots free again (readying them for a newcomer).
void NetLink::note_arrivals(void)
{
    uint32_t now = enet_time_get();
    for (size_t i = 0; i < host_->peerCount; i++) {
        ENetPeer *peer = &host_->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED) {
            arrived_[i] = 0;
            peer->roundTripTime = NEWCOMER_ROUND_TRIP_MS;
            peer->roundTripTimeVariance = NEWCOMER_ROUND_TRIP_MS / 2;
        } else if (arrived_[i] == 0)
            arrived_[i] = now ? now : 1;   // 0 means free
    }
}

// Host: forgets the stranger in slot without a word.
void NetLink::let_go(size_t slot)
{
    ENetPeer *peer = &host_->peers[slot];
    drop_pending(peer);
    enet_peer_reset(peer);
    arrived_[slot] = 0;
}

// Host: whether an attempt from host:port, its cookie good, goes on to enet: not
// when its address holds MOST_UNGREETED_PER_ADDRESS slots not greeted; when no slot
// is free, the oldest slot not greeted makes room for it.
bool NetLink::admit(uint32_t host, uint16_t port)
{
    note_arrivals();
    uint32_t now = enet_time_get();
    int held = 0;
    bool slot_free = false;
    size_t oldest = host_->peerCount;
    for (size_t i = 0; i < host_->peerCount; i++) {
        ENetPeer *peer = &host_->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED) {
            slot_free = true;
            continue;
        }
        if (peer->address.host == host && peer->address.port == port)
            return true;   // a repeat of its attempt, or a game begun again there: enet's to judge
        if (greeted(peer))
            continue;
        held += peer->address.host == host ? 1 : 0;
        if (oldest == host_->peerCount || now - arrived_[i] > now - arrived_[oldest])
            oldest = i;
    }
    if (held >= MOST_UNGREETED_PER_ADDRESS || (!slot_free && oldest == host_->peerCount))
        return false;
    if (!slot_free)
        let_go(oldest);
    return true;
}

// Host: answers the ask just received, unless its address asked too often: the
// version, the machine's name and whether a player can still join.
void NetLink::answer_ask(void)
{
    const ENetAddress &from = host_->receivedAddress;
    if (!answer_limit_.allow(from.host, enet_time_get())) {
        asks_ignored_++;
        return;
    }
    std::vector<uint8_t> bytes = answer_bytes({version_, machine_, state_ == LinkState::WAITING});
    ENetBuffer buffer;
    buffer.data = bytes.data();
    buffer.dataLength = bytes.size();
    enet_socket_send(host_->socket, &from, &buffer, 1);
    asks_answered_++;
}

// Host: forgets, without a word, every connection half-open for over HALF_OPEN_MS
// (its answer went to an address that does not complete it).
void NetLink::forget_half_open(void)
{
    note_arrivals();
    uint32_t now = enet_time_get();
    for (size_t i = 0; i < host_->peerCount; i++)
        if (host_->peers[i].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && now - arrived_[i] > (uint32_t)HALF_OPEN_MS)
            let_go(i);
}

// Host: refuses every connected peer that has not greeted as this game in GREETING_MS.
void NetLink::refuse_slow_greeters(void)
{
    uint32_t now = enet_time_get();
    std::vector<Pending> slow;
    for (const Pending &p : pending_)
        if (now - p.since > (uint32_t)GREETING_MS)
            slow.push_back(p);
    for (const Pending &p : slow)
        refuse(p.peer, RefuseReason::NOT_GAME, "refused a peer at " + peer_text(p.peer) + ": it did not greet as this game");
}

// Host: gives the places of spectators that do not keep up with what they were
// sent, or say nothing, up (see net/spectators).
void NetLink::drop_lapsed_spectators(void)
{
    for (const Lapse &lapse : spectators_.lapsed(confirmed_, (long)enet_time_get())) {
        ENetPeer *peer = (ENetPeer *)lapse.id;
        refuse(peer, RefuseReason::BEHIND,
               "dropped the spectator at " + peer_text(peer) +
                   (lapse.silent ? ": it said nothing for " + std::to_string(WATCH_SILENT_MS / 1000) + " s"
                                 : ": it did not keep up with what it was sent"));
    }
}

// How long the peer has sent nothing at all: neither a message nor an answer to a
// ping (enet notes only the answers in lastReceiveTime, not unreliable packets).
uint32_t NetLink::silent_ms(void) const
{
    uint32_t now = enet_time_get();
    uint32_t since_message = now - heard_at_, since_answer = now - peer_->lastReceiveTime;
    return since_message < since_answer ? since_message : since_answer;
}

void NetLink::on_connect(ENetPeer *peer)
{
    if (!hosting_) {
        watch_closely(peer);
        send_to(peer, watching_ ? watch_message(version_) : hello_message(version_));
        return;
    }
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, 2 * GREETING_MS, 2 * GREETING_MS);
    pending_.push_back({peer, enet_time_get()});
}

// Host: forgets peer as one that has yet to greet.
void NetLink::drop_pending(ENetPeer *peer)
{
    for (size_t i = 0; i < pending_.size(); i++)
        if (pending_[i].peer == peer) {
            pending_.erase(pending_.begin() + (long)i);
            return;
        }
}

void NetLink::on_receive(ENetPeer *peer, const uint8_t *data, size_t size)
{
    Message message;
    bool well_formed = read_message(data, size, &message);
    if (peer == peer_)
        heard_at_ = enet_time_get();
    bool pending = false;
    for (const Pending &p : pending_)
        pending = pending || p.peer == peer;
    if (hosting_ && pending) {
        greet(peer, message, well_formed);
    } else if (hosting_ && spectators_.has(peer)) {
        from_spectator(peer, message, well_formed);
    } else if (watching_ && peer == peer_ && state_ == LinkState::READY) {
        from_host_watched(message, well_formed);
    } else if (peer != peer_ || state_ == LinkState::GONE || state_ == LinkState::REFUSED) {
        garbage_++;
    } else if (state_ == LinkState::WAITING) {
        greet(peer, message, well_formed);
    } else if (!well_formed || message.type == MessageType::HELLO || message.type == MessageType::REFUSE ||
               message.type == MessageType::WATCH || message.type == MessageType::WATCHED ||
               message.type == MessageType::HISTORY) {
        dropped_from(peer, message, well_formed, "the other player is greeted and plays");
    } else if (message.type == MessageType::QUIT) {
        end(LinkState::GONE, "the other player ended the game");
    } else {
        inbox_.push_back(message);
    }
}

// The greeting: the host checks the joiner's HELLO and answers; the joiner reads the answer.
void NetLink::greet(ENetPeer *peer, const Message &message, bool well_formed)
{
    bool hello = well_formed && message.type == MessageType::HELLO;
    if (hosting_ && well_formed && message.type == MessageType::WATCH) {
        greet_spectator(peer, message);
    } else if (hosting_) {
        if (!hello)
            refuse(peer, RefuseReason::NOT_GAME, "refused a peer at " + peer_text(peer) + ": not this game");
        else if (message.version != version_)
            refuse(peer, RefuseReason::VERSION, "refused a player at " + peer_text(peer) + ": version " + message.version + " there, " + version_ + " here");
        else if (state_ != LinkState::WAITING)
            refuse(peer, RefuseReason::FULL, "refused a third player at " + peer_text(peer) + ": the game is full");
        else {
            drop_pending(peer);
            peer_ = peer;
            heard_at_ = enet_time_get();
            watch_closely(peer);
            send_to(peer, hello_message(version_));
            state_ = LinkState::READY;
        }
    } else if (hello && message.version == version_) {
        heard_at_ = enet_time_get();
        state_ = LinkState::READY;
    } else if (hello) {
        end(LinkState::REFUSED, "cannot join " + where_ + ": version " + message.version + " there, " + version_ + " here");
    } else if (well_formed && message.type == MessageType::REFUSE) {
        const char *why = message.reason == RefuseReason::FULL      ? "the game is full"
                          : message.reason == RefuseReason::VERSION ? "another version"
                                                                    : "not greeted as this game";
        std::string versions = message.reason == RefuseReason::VERSION
                                   ? " (version " + message.version + " there, " + version_ + " here)"
                                   : "";
        end(LinkState::REFUSED, "refused by " + where_ + ": " + why + versions);
    } else {
        end(LinkState::REFUSED, "cannot join " + where_ + ": it is not this game");
    }
}

// Host: a spectator's greeting: it watches, unless it is another version or the
// game has its MAX_SPECTATORS already.
void NetLink::greet_spectator(ENetPeer *peer, const Message &watch)
{
    if (watch.version != version_) {
        refuse(peer, RefuseReason::VERSION, "refused a spectator at " + peer_text(peer) + ": version " + watch.version + " there, " + version_ + " here");
        return;
    }
    if (!spectators_.add(peer, (long)enet_time_get())) {
        refuse(peer, RefuseReason::FULL, "refused a spectator at " + peer_text(peer) + ": " + std::to_string(MAX_SPECTATORS) + " watch already");
        return;
    }
    drop_pending(peer);
    watch_closely(peer);
    send_to(peer, hello_message(version_));
    notices_.push_back("a spectator at " + peer_text(peer) + " watches the game");
}

// Host: what a spectator says: how far it holds the game (WATCHED), or goodbye.
void NetLink::from_spectator(ENetPeer *peer, const Message &message, bool well_formed)
{
    if (well_formed && message.type == MessageType::WATCHED &&
        spectators_.acknowledged(peer, message.ack, confirmed_, (long)enet_time_get()))
        return;
    if (well_formed && message.type == MessageType::QUIT) {
        spectators_.remove(peer);
        enet_peer_disconnect_later(peer, 0);
        return;
    }
    dropped_from(peer, message, well_formed,
                 message.type == MessageType::WATCHED
                     ? "beyond the " + std::to_string(confirmed_) + " steps confirmed"
                     : "from a spectator");
}

// Spectator: what the host sends once greeted: the players' records, the end of the
// game, or its dropping this spectator.
void NetLink::from_host_watched(const Message &message, bool well_formed)
{
    if (well_formed && message.type == MessageType::HISTORY)
        inbox_.push_back(message);
    else if (well_formed && message.type == MessageType::QUIT)
        end(LinkState::GONE, "the players' game ended");
    else if (well_formed && message.type == MessageType::REFUSE && message.reason == RefuseReason::BEHIND) {
        dropped_ = true;
        end(LinkState::GONE, "dropped by " + where_ + ": this spectator fell too far behind the game");
    } else {
        dropped_from(peer_, message, well_formed, "to a spectator");
    }
}

// The name of a message's kind, for the lines.
static std::string kind_text(MessageType type)
{
    static const char *const names[] = {"?", "HELLO", "REFUSE", "START", "INPUTS", "QUIT", "WATCH", "HISTORY", "WATCHED", "DELAY"};
    size_t i = (size_t)type;
    return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

// Drops what peer sent: garbage when it does not read, out of place (why) when it does.
void NetLink::dropped_from(ENetPeer *peer, const Message &message, bool well_formed, const std::string &why)
{
    if (well_formed)
        fault_from(peer, kind_text(message.type) + " " + why);
    else
        garbage_++;
}

// Counts a message out of place from peer, and says the link's first.
void NetLink::fault_from(ENetPeer *peer, const std::string &what)
{
    garbage_++;
    if (fault_told_)
        return;
    fault_told_ = true;
    std::string from = peer ? " from " + peer_text(peer) : "";
    notices_.push_back("dropped a message out of place" + from + ": " + what + " (any more are only counted)");
}

void NetLink::out_of_place(const std::string &what)
{
    fault_from(peer_, what);
}

void NetLink::serve_spectators(const WatchHistory &history, uint32_t seed)
{
    if (!hosting_)
        return;
    confirmed_ = history.steps();
    long now = (long)enet_time_get();
    for (size_t i = 0; i < host_->peerCount; i++) {
        ENetPeer *peer = &host_->peers[i];
        if (!spectators_.has(peer))
            continue;
        for (const HistoryBatch &batch : spectators_.due(peer, history, seed, now)) {
            Message m;
            m.type = MessageType::HISTORY;
            m.history = batch;
            send_to(peer, m);
        }
    }
}

void NetLink::on_disconnect(ENetPeer *peer)
{
    drop_pending(peer);
    spectators_.remove(peer);
    if (peer != peer_)
        return;   // a peer turned away
    peer_ = nullptr;
    if (state_ == LinkState::WAITING && !hosting_)
        end(LinkState::REFUSED, "no game answered at " + where_);
    else if (state_ == LinkState::READY)
        end(LinkState::GONE, "lost the other player: its link closed");
}

void NetLink::refuse(ENetPeer *peer, RefuseReason reason, const std::string &line)
{
    send_to(peer, refuse_message(reason, version_));
    if (reason != RefuseReason::BEHIND)   // a stalled spectator reads its line when it wakes
        enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, GREETING_MS, GREETING_MS);   // its slot is free soon
    enet_peer_disconnect_later(peer, 0);
    drop_pending(peer);
    spectators_.remove(peer);
    if (peer == peer_)
        peer_ = nullptr;
    say_turned_away(line);
}

// Host: a line about a peer turned away, at most one a second (net/door).
void NetLink::say_turned_away(const std::string &line)
{
    turned_away_lines_.say(line, enet_time_get(), &notices_);
}

void NetLink::end(LinkState state, const std::string &line)
{
    state_ = state;
    reason_ = line;
    if (peer_) {
        enet_peer_disconnect(peer_, 0);
        enet_host_flush(host_);
        peer_ = nullptr;
    }
}

bool NetLink::next(Message *message)
{
    if (inbox_.empty())
        return false;
    *message = inbox_.front();
    inbox_.pop_front();
    return true;
}

bool NetLink::next_notice(std::string *line)
{
    if (notices_.empty())
        return false;
    *line = notices_.front();
    notices_.pop_front();
    return true;
}

void NetLink::send(const Message &message)
{
    if (state_ == LinkState::READY && peer_)
        send_to(peer_, message);
}

void NetLink::send_to(ENetPeer *peer, const Message &message)
{
    std::vector<uint8_t> bytes = write_message(message);
    bool inputs = message.type == MessageType::INPUTS || message.type == MessageType::HISTORY ||
                  message.type == MessageType::WATCHED;
    ENetPacket *packet = enet_packet_create(bytes.data(), bytes.size(),
                                            inputs ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, inputs ? INPUT_CHANNEL : CONTROL_CHANNEL, packet) != 0)
        enet_packet_destroy(packet);
    enet_host_flush(host_);
}

void NetLink::close(int timeout_ms)
{
    for (size_t i = 0; hosting_ && i < host_->peerCount; i++) {
        ENetPeer *peer = &host_->peers[i];
        if (spectators_.has(peer)) {
            send_to(peer, quit_message());   // the players' game ended
            enet_peer_disconnect_later(peer, 0);
        }
    }
    if (state_ != LinkState::READY || !peer_)
        return;
    send_to(peer_, quit_message());
    enet_peer_disconnect_later(peer_, 0);
    ENetPeer *leaving = peer_;
    peer_ = nullptr;
    state_ = LinkState::GONE;
    reason_ = "this game ended";
    Servicing serviced(this);
    ENetEvent event;
    uint32_t start = enet_time_get();
    while (enet_time_get() - start < (uint32_t)timeout_ms &&
           enet_host_service(host_, &event, 20) >= 0) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
        if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == leaving)
            return;
    }
    enet_peer_reset(leaving);
}

uint32_t NetLink::round_trip_ms(void) const
{
    return state_ == LinkState::READY && peer_ ? peer_->roundTripTime : 0;
}

uint16_t NetLink::port(void) const
{
    return host_->address.port;
}
