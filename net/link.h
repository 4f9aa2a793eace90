// The link between two games over the network, on the enet library: a host that
// accepts exactly one other game, a game that joins it, their greeting, and the
// messages of net/message after it.
//
// The greeting: the joining game knocks (net/door) and connects; it says HELLO with
// its version; the host answers HELLO with its own, or REFUSE (another version, a
// game that is full, a greeting that is not this game's) and both sides say why in
// one line. A joining game that has no answer within JOIN_MS says so.
//
// Finding games: a host answers their ask (net/discovery) from its own port, a few
// times a second an address at most; a joiner answers none.
//
// Strangers: a connection attempt reaches enet only with the cookie the host
// answered to a knock from its address and port (net/door), so a forged address
// takes no slot. The host keeps PEER_SLOTS peer slots; one address may hold at most
// MOST_UNGREETED_PER_ADDRESS of them that are not a greeted player or spectator, and
// an attempt beyond that is dropped unanswered. When every slot is taken, the
// oldest slot not greeted (half-open, connected and silent, or being turned away)
// makes room; a greeted player or spectator never does. A slot still half-open after
// HALF_OPEN_MS is forgotten without a word (enet has sent its answer and one repeat
// by then, no more); a connected peer that has not greeted as this game within
// GREETING_MS is refused. The host's lines about peers it turns away are said at
// most once a second, with a count (net/door's LineLimit). Any connected peer
// greeting right first is the other player.
//
// Spectators: a peer greeting WATCH (same magic and version) watches the game: the
// host answers HELLO and keeps it among its spectators (net/spectators), up to
// MAX_SPECTATORS besides the player, whatever the game's state; a spectator never
// takes the player's place. serve_spectators sends each the players' confirmed
// records it lacks, unreliably. A spectator that does not keep up with what it was
// sent, or says nothing (in the host's menu too), gives its place up with a REFUSE
// (BEHIND) (net/spectators); the spectator says that it was dropped and its link ends.
//
// A paused peer is not a lost one: the other game is lost only after
// LINK_SILENCE_MS in which nothing came from it (no message, no answer to the pings
// sent every second), or at once when its link is closed. Control messages (START,
// QUIT) travel on a reliable channel, INPUTS on an unreliable one; whatever does
// not read as a message is dropped and counted, and so is a message out of its
// place (a greeting after the greeting, a spectator's message from the player, ...),
// the first of them said in one line.
//
// One thread at a time calls a link. Used by the game's network play; tested over
// 127.0.0.1, directly and through the tests' relay.
#ifndef NET_LINK_H
#define NET_LINK_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/discovery.h"
#include "net/door.h"
#include "net/message.h"
#include "net/spectators.h"
#include "net/watch_history.h"

struct _ENetHost;
struct _ENetPeer;

// The port a host listens on when none is given.
const uint16_t DEFAULT_PORT = 24642;
// A peer heard nothing from for this many milliseconds is lost (it is pinged every
// second): a machine suspended for 10 s (a laptop's lid shut) finds its game again,
// with room for what was on its way when it stopped.
const int LINK_SILENCE_MS = 12000;
// A joining game with no answer from the host within this long gives up.
const int JOIN_MS = 4500;
// Peer slots of a host: the other player, its spectators and a few strangers at once;
// and how many of them one address may hold before it has greeted.
const int PEER_SLOTS = 24;
const int MOST_UNGREETED_PER_ADDRESS = 3;
// A host forgets a connection still half-open this long after it came, and refuses a
// connected peer that has not greeted as this game this long after it came: time
// for a round trip of 300 ms each way with a datagram or two lost on the way (enet
// repeats its answer after 500 ms, then after 1500; a greeting, after 500 ms or more).
const int HALF_OPEN_MS = 2000;
const int GREETING_MS = 2000;

enum class LinkState { WAITING,     // the host waits for a player; the joiner for the host's answer
                       READY,       // greeted: messages flow
                       GONE,        // the other game left, or the link was lost
                       REFUSED };   // no game was joined: refused, or nobody answered

class NetLink {
public:
    // A host on port, on every address of this machine; nullptr and *error when
    // the port cannot be had.
    static std::unique_ptr<NetLink> host(uint16_t port, const std::string &version, std::string *error);
    // A game joining the host at address:port; nullptr and *error when the
    // address cannot be resolved.
    static std::unique_ptr<NetLink> join(const std::string &address, uint16_t port,
                                         const std::string &version, std::string *error);
    // A spectator joining the host at address:port (it greets WATCH); nullptr and
    // *error as join.
    static std::unique_ptr<NetLink> watch(const std::string &address, uint16_t port,
                                          const std::string &version, std::string *error);
    ~NetLink();

    // Services the network for up to timeout_ms and returns the state.
    LinkState poll(int timeout_ms);
    LinkState state(void) const { return state_; }
    // Why the link is GONE or REFUSED, in one line without a newline.
    const std::string &reason(void) const { return reason_; }
    // The next message from the other game (START, INPUTS), if any; a QUIT ends the link.
    bool next(Message *message);
    // The next line to tell the player now (a host turning a player away), if any.
    bool next_notice(std::string *line);
    // Sends to the other game once READY: INPUTS unreliably, others reliably.
    void send(const Message &message);
    // Says QUIT and waits up to timeout_ms for the other game to take it.
    void close(int timeout_ms);

    // enet's estimate of the round trip to the other game, in ms (from the
    // greeting's answers on, then the pings'); 0 before the greeting.
    uint32_t round_trip_ms(void) const;
    // True on the host.
    bool hosting(void) const { return hosting_; }
    // The port this game listens on (a host given port 0 gets a free one).
    uint16_t port(void) const;
    // Datagrams dropped because they did not read as a message in their place.
    long garbage(void) const { return garbage_; }
    // A message from the other game that reads well but is out of place in the game's
    // state (what: which, and why): dropped and counted with the garbage; the first
    // of the link is said in one line for the player. Called by the link and by its
    // owner for what only the owner can judge (net/net_play, net/watch_play).
    void out_of_place(const std::string &what);
    // Connection attempts the host dropped unanswered (no cookie of their own, or
    // their address holding its most slots not greeted).
    long strangers_dropped(void) const { return strangers_dropped_; }
    // Knocks the host answered with their cookie (a repeat within KNOCK_REPEAT_MS is not).
    long knocks_answered(void) const { return knocks_answered_; }
    // The silence after which the other game is lost (LINK_SILENCE_MS unless a test
    // shortens it to try the threshold in less time).
    void set_silence_limit(int ms) { silence_limit_ms_ = ms; }
    // Takes a raw datagram received before enet does: on the host a knock, an attempt
    // turned away, a finding game's ask; on a joining game the host's cookie, with
    // which it then connects. True when taken.
    bool screen_datagram(void);
    // Host: sends each spectator what is due of history (its steps all confirmed),
    // drops the ones behind; never waits. Spectator: nothing.
    void serve_spectators(const WatchHistory &history, uint32_t seed);
    // Host: spectators watching now, and whether any lacks some of the steps confirmed.
    int spectators(void) const { return spectators_.count(); }
    bool spectators_behind(uint32_t confirmed) const { return spectators_.behind(confirmed); }
    // True on a spectator's link; and when its host dropped it for falling behind.
    bool watching(void) const { return watching_; }
    bool was_dropped(void) const { return dropped_; }
    // Finding games' asks answered, and left unanswered for asking too often.
    long asks_answered(void) const { return asks_answered_; }
    long asks_ignored(void) const { return asks_ignored_; }

private:
    NetLink(_ENetHost *host, bool hosting, const std::string &version, const std::string &where);
    void on_connect(_ENetPeer *peer);
    void on_receive(_ENetPeer *peer, const uint8_t *data, size_t size);
    void on_disconnect(_ENetPeer *peer);
    void greet(_ENetPeer *peer, const Message &hello, bool well_formed);
    void refuse(_ENetPeer *peer, RefuseReason reason, const std::string &line);
    void end(LinkState state, const std::string &line);
    void send_to(_ENetPeer *peer, const Message &message);
    uint32_t silent_ms(void) const;
    void knock(void);
    void connect_with(uint32_t cookie);
    void answer_knock(void);
    bool admit(uint32_t host, uint16_t port);
    void note_arrivals(void);
    bool greeted(const _ENetPeer *peer) const;
    void let_go(size_t slot);
    void forget_half_open(void);
    void refuse_slow_greeters(void);
    void drop_lapsed_spectators(void);
    void say_turned_away(const std::string &line);
    void drop_pending(_ENetPeer *peer);
    void answer_ask(void);
    void greet_spectator(_ENetPeer *peer, const Message &watch);
    void from_spectator(_ENetPeer *peer, const Message &message, bool well_formed);
    void from_host_watched(const Message &message, bool well_formed);
    void dropped_from(_ENetPeer *peer, const Message &message, bool well_formed, const std::string &why);
    void fault_from(_ENetPeer *peer, const std::string &what);

    _ENetHost *host_;
    _ENetPeer *peer_ = nullptr;   // the other game (on the joiner: the host, greeted or not)
    struct Pending {
        _ENetPeer *peer;
        uint32_t since;
    };
    std::vector<Pending> pending_;            // host: connected peers not greeted yet
    std::vector<uint32_t> arrived_;   // host: by slot, when it was seen taken (0: free)
    Door door_;
    KnockEcho knock_echo_;
    LineLimit turned_away_lines_;
    long strangers_dropped_ = 0, knocks_answered_ = 0;
    uint32_t target_host_ = 0;   // joiner: the host's address
    uint16_t target_port_ = 0;
    AnswerLimit answer_limit_;
    std::string machine_;   // host: its machine's name, for the answers
    long asks_answered_ = 0, asks_ignored_ = 0;
    int silence_limit_ms_ = LINK_SILENCE_MS;
    uint32_t joined_at_ = 0;   // joiner: when it began (enet's clock)
    uint32_t knocked_at_ = 0;  // joiner: its last knock
    bool hosting_;
    bool watching_ = false;   // a spectator's link
    bool dropped_ = false;    // spectator: its host dropped it
    Spectators spectators_;   // host: who watches
    uint32_t confirmed_ = 0;  // host: the steps confirmed at the last serve_spectators
    std::string version_, where_;
    LinkState state_ = LinkState::WAITING;
    std::string reason_;
    std::deque<Message> inbox_;
    std::deque<std::string> notices_;
    long garbage_ = 0;
    bool fault_told_ = false;   // a message out of place was said
    uint32_t heard_at_ = 0;         // when the peer's last datagram came (enet's clock)
};

// Starts enet once for the whole program; false when it cannot be started.
bool start_enet(void);

// "10.0.0.2:24642"-style name of an enet address, for the lines.
std::string address_text(uint32_t host, uint16_t port);
// The same without the port: "10.0.0.2" ("?" when it cannot be written).
std::string host_text(uint32_t host);

#endif
