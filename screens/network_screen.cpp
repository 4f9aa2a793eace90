// The network screen; see network_screen.h.
#include "screens/network_screen.h"

#include <algorithm>
#include <cstdio>

#include "game/host_router.h"
#include "game/lettering.h"
#include "game/net_screen.h"
#include "game/version.h"
#include "net/addresses.h"
#include "net/finder.h"
#include "net/link.h"
#include "platform/audio.h"
#include "platform/frame_size.h"
#include "screens/failure_words.h"
#include "screens/start_again.h"

// How many rows of games the screen shows at once.
static const int ROWS_SHOWN = 8;

// Who a joining player is: player two, the broad fighter.
static const char *const PLAYER_TWO_WORDS = "VOCE JOGA COMO JOGADOR 2:";
static const char *const PLAYER_TWO_FIGHTER = "O GRANDALHAO DE CAMISA VINHO E OCULOS";

// The colours of the screen. The chosen row's colour is one no other line uses.
static int back_colour(void) { return makecol(12, 22, 40); }
static int title_colour(void) { return makecol(255, 226, 110); }
static int text_colour(void) { return makecol(230, 230, 240); }
static int chosen_colour(void) { return makecol(120, 230, 255); }
static int grey_colour(void) { return makecol(120, 120, 130); }
static int note_colour(void) { return makecol(255, 120, 100); }
static int hint_colour(void) { return makecol(240, 150, 60); }

// Moves the choice a row up (-1) or down (1), round the list; from no choice, Down
// chooses the first row and Up the last.
static void move_choice(NetworkState *s, int step)
{
    int count = (int)s->games.size();
    if (count == 0)
        return;
    if (s->chosen < 0)
        s->chosen = step > 0 ? 0 : count - 1;
    else
        s->chosen = (s->chosen + step + count) % count;
}

NetworkAction network_press(NetworkState *s, int k)
{
    switch (s->mode) {
    case NetworkMode::CHOOSE:
        if (k == KEY_ESC)
            return NetworkAction::LEAVE;
        if (k == KEY_H || k == KEY_J)
            s->note.clear();
        return k == KEY_H ? NetworkAction::HOST : k == KEY_J ? NetworkAction::FIND : NetworkAction::NONE;
    case NetworkMode::FINDING:
        if (k == KEY_UP || k == KEY_DOWN)
            move_choice(s, k == KEY_UP ? -1 : 1);
        else if (k == KEY_BACKSPACE && !s->typed.empty())
            s->typed.pop_back();
        else if (k == KEY_ENTER || k == KEY_TAB) {
            s->note.clear();
            return k == KEY_ENTER ? NetworkAction::JOIN : NetworkAction::WATCH;
        }
        return k == KEY_ESC ? NetworkAction::STOP : NetworkAction::NONE;
    case NetworkMode::HOSTING:
    case NetworkMode::JOINING:
        return k == KEY_ESC ? NetworkAction::STOP : NetworkAction::NONE;
    }
    return NetworkAction::NONE;
}

void network_type(NetworkState *s, int c)
{
    bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                   c == ':' || c == '-';
    if (s->mode == NetworkMode::FINDING && allowed && s->typed.size() < ADDRESS_CHARS)
        s->typed += (char)c;
}

void network_found(NetworkState *s, const std::vector<FoundGame> &games)
{
    const FoundGame *was = s->chosen >= 0 && s->chosen < (int)s->games.size() ? &s->games[(size_t)s->chosen] : nullptr;
    int chosen = -1;
    for (size_t i = 0; was && i < games.size(); i++)
        if (games[i].host == was->host && games[i].port == was->port)
            chosen = (int)i;
    s->games = games;
    s->chosen = chosen;
}

bool join_address(const NetworkState &s, std::string *host, uint16_t *port, std::string *fault)
{
    if (!s.typed.empty()) {
        if (!read_typed_address(s.typed, s.port, host, port)) {
            *fault = "ENDERECO INVALIDO: " + s.typed;
            return false;
        }
        return true;
    }
    if (s.chosen < 0 || s.chosen >= (int)s.games.size()) {
        *fault = "NENHUM JOGO ESCOLHIDO: DIGITE UM ENDERECO";
        return false;
    }
    const FoundGame &g = s.games[(size_t)s.chosen];
    *host = host_text(g.host);
    *port = g.port;
    return true;
}

// The part of line after its first ": ", or "".
static std::string after_colon(const std::string &line)
{
    size_t at = line.find(": ");
    return at == std::string::npos ? "" : line.substr(at + 2);
}

std::string refusal_words(const std::string &line)
{
    static const std::string NO_ANSWER = "no game answered at ", REFUSED = "refused by ";
    if (line.compare(0, NO_ANSWER.size(), NO_ANSWER) == 0)
        return "NINGUEM RESPONDEU EM " + line.substr(NO_ANSWER.size());
    std::string why = after_colon(line);
    if (line.compare(0, REFUSED.size(), REFUSED) == 0 && why == "the game is full")
        return "O JOGO JA TEM SEUS DOIS JOGADORES";
    if (why.compare(0, 15, "another version") == 0 || why.compare(0, 8, "version ") == 0) {
        size_t v = line.rfind("version ");
        std::string versions = line.substr(v + 8);
        if (!versions.empty() && versions.back() == ')')
            versions.pop_back();
        size_t there = versions.find(" there, "), here = versions.find(" here");
        if (there != std::string::npos && here != std::string::npos)
            return "OUTRA VERSAO: " + versions.substr(0, there) + " LA, " +
                   versions.substr(there + 8, here - there - 8) + " AQUI";
        return "OUTRA VERSAO";
    }
    return failure_words(line);   // not a refusal of the table: the window's words for it
}

// Text drawn at scale 2 with its top-left corner at (x, y), cut to the frame.
static void line_at(BITMAP *b, std::string text, int x, int y, int colour)
{
    if (text.size() > 60)
        text = text.substr(0, 57) + "...";
    draw_big_text(b, text, x, y, 2, colour);
}

std::string found_row_text(const FoundGame &g, const std::string &version)
{
    std::string row = address_text(g.host, g.port) + "  [" + g.answer.machine + "]";
    if (g.answer.version != version)
        row += "  (VERSAO " + g.answer.version + ")";
    else if (!g.answer.room)
        row += "  (CHEIO)";
    return row;
}

// Hosting: the addresses a friend types, then the waiting line.
static void draw_hosting(BITMAP *b, const NetworkState &s)
{
    line_at(b, "SEU JOGO ESTA ABERTO. VOCE E O JOGADOR 1.", 60, 150, text_colour());
    if (s.addresses.empty())
        line_at(b, "NENHUM ENDERECO DE REDE NESTA MAQUINA", 60, 210, note_colour());
    else
        line_at(b, "O OUTRO JOGADOR DIGITA UM DESTES ENDERECOS:", 60, 210, text_colour());
    size_t shown = std::min(s.addresses.size(), s.router.empty() ? (size_t)6 : (size_t)4);   // the router's below
    for (size_t i = 0; i < shown; i++)
        draw_big_text(b, s.addresses[i] + ":" + std::to_string(s.port), 100, 260 + (int)i * 44, 3, title_colour());
    draw_router_lines(b, s.router, 270 + (int)shown * 44, false);
    line_at(b, WAITING_TEXT, 60, 560, text_colour());
    line_at(b, "ESC PARA DE HOSPEDAR", 60, 705, hint_colour());
}

// Finding: the list of games, the address line and how to use them.
static void draw_finding(BITMAP *b, const NetworkState &s)
{
    line_at(b, "JOGOS NESTA REDE:", 60, 130, text_colour());
    if (s.games.empty())
        line_at(b, s.no_network ? "SEM REDE: NENHUM JOGO A PROCURAR" : "PROCURANDO...", 80, 175,
                s.no_network ? note_colour() : grey_colour());
    int first = std::max(0, std::min(s.chosen - ROWS_SHOWN / 2, (int)s.games.size() - ROWS_SHOWN));
    for (int i = first; i < (int)s.games.size() && i < first + ROWS_SHOWN; i++) {
        const FoundGame &g = s.games[(size_t)i];
        bool on = i == s.chosen && s.typed.empty();
        int colour = g.answer.version != s.version ? grey_colour() : on ? chosen_colour() : text_colour();
        line_at(b, (on ? "> " : "  ") + found_row_text(g, s.version), 60, 175 + (i - first) * 40, colour);
    }
    line_at(b, "OU DIGITE O ENDERECO:", 60, 520, text_colour());
    draw_big_text(b, s.typed + "_", 80, 560, 3, title_colour());
    line_at(b, "CIMA E BAIXO ESCOLHEM - ENTER ENTRA NO JOGO - TAB ASSISTE", 60, 670, hint_colour());
    line_at(b, "BACKSPACE APAGA - ESC VOLTA", 60, 705, hint_colour());
}

// Joining: where, who this player is, and the wait.
static void draw_joining(BITMAP *b, const NetworkState &s)
{
    line_at(b, "ENTRANDO NO JOGO EM " + s.joining, 60, 150, text_colour());
    line_at(b, PLAYER_TWO_WORDS, 60, 230, title_colour());
    line_at(b, PLAYER_TWO_FIGHTER, 60, 270, title_colour());
    line_at(b, "AGUARDANDO A RESPOSTA DO OUTRO JOGO...", 60, 360, text_colour());
    line_at(b, "ESC DESISTE", 60, 705, hint_colour());
}

void draw_network(BITMAP *b, const NetworkState &s)
{
    clear_to_color(b, back_colour());
    draw_big_text(b, "JOGAR PELA REDE", (FRAME_W - big_text_width("JOGAR PELA REDE", 5)) / 2, 30, 5, title_colour());
    switch (s.mode) {
    case NetworkMode::CHOOSE:
        draw_big_text(b, "H: HOSPEDAR UM JOGO", 160, 220, 3, text_colour());
        draw_big_text(b, "J: ENTRAR NUM JOGO", 160, 290, 3, text_colour());
        line_at(b, "ESC VOLTA AO MENU", 60, 705, hint_colour());
        break;
    case NetworkMode::HOSTING:
        draw_hosting(b, s);
        break;
    case NetworkMode::FINDING:
        draw_finding(b, s);
        break;
    case NetworkMode::JOINING:
        draw_joining(b, s);
        break;
    }
    line_at(b, s.note, 60, 620, note_colour());
}

// ---------------------------------------------------------------- running

// The game reached by the screen, for main.
static std::unique_ptr<NetLink> reached_link;
static NetRole reached_role = NetRole::NONE;

bool network_game_reached(void)
{
    return reached_link != nullptr;
}

std::unique_ptr<NetPlay> take_network_game(NetRole *role)
{
    if (!reached_link)
        return nullptr;
    *role = reached_role;
    return std::make_unique<NetPlay>(std::move(reached_link));
}

// What the screen runs beside its state: the link and the finder.
struct NetworkRun {
    NetworkState state;
    std::unique_ptr<NetLink> link;
    std::unique_ptr<Finder> finder;
};

// Says a line on standard error, as the command line's network play does.
static void tell(const std::string &line)
{
    fprintf(stderr, "quebrapau: %s\n", line.c_str());
}

// Starts hosting; a port that cannot be had is told and the screen stays.
static void start_hosting(NetworkRun *r)
{
    std::string error;
    r->link = NetLink::host(r->state.port, r->state.version, &error);
    if (!r->link) {
        tell(error);
        r->state.note = "A PORTA " + std::to_string(r->state.port) + " ESTA OCUPADA";
        return;
    }
    r->state.addresses = machine_addresses();
    r->state.mode = NetworkMode::HOSTING;
    open_router_port(r->state.port);
}

// Stops hosting: the router's mapping is taken back.
static void stop_hosting(NetworkRun *r)
{
    close_router_port();
    r->state.router.clear();
}

// Starts finding: the list empty, the address line empty.
static void start_finding(NetworkRun *r)
{
    r->finder = Finder::open(r->state.port);
    r->state.mode = NetworkMode::FINDING;
    r->state.typed.clear();
    r->state.no_network = !r->finder;
    network_found(&r->state, {});
    clear_keybuf();   // the J that opened the list is not the address's first letter
}

// The address Enter or Tab goes to (join_address); false, with its fault shown, when none.
static bool address_chosen(NetworkRun *r, std::string *host, uint16_t *port)
{
    std::string fault;
    if (join_address(r->state, host, port, &fault))
        return true;
    r->state.note = fault;
    return false;
}

// Joins the row chosen or the address typed; a fault is shown and the list stays.
static void start_joining(NetworkRun *r)
{
    std::string host, error;
    uint16_t port = 0;
    if (!address_chosen(r, &host, &port))
        return;
    r->link = NetLink::join(host, port, r->state.version, &error);
    if (!r->link) {
        tell(error);
        r->state.note = error.rfind("cannot find the host", 0) == 0 ? "ENDERECO DESCONHECIDO: " + host : failure_words(error);
        return;
    }
    r->state.joining = host + ":" + std::to_string(port);
    r->state.mode = NetworkMode::JOINING;
}

// Watches the row chosen or the address typed: the game starts itself again as a
// spectator (--watch), a fresh process as every game; a fault is shown and the list stays.
static void start_watching(NetworkRun *r)
{
    std::string host;
    uint16_t port = 0;
    if (!address_chosen(r, &host, &port))
        return;
    r->finder.reset();
    start_again_with({"--watch", host + ":" + std::to_string(port)});
    r->state.note = "NAO FOI POSSIVEL ASSISTIR";   // only when the game could not start again
}

// Carries out what a key asked for.
static void carry_out(NetworkRun *r, NetworkAction action)
{
    if (action == NetworkAction::HOST)
        start_hosting(r);
    else if (action == NetworkAction::FIND)
        start_finding(r);
    else if (action == NetworkAction::JOIN)
        start_joining(r);
    else if (action == NetworkAction::WATCH)
        start_watching(r);
    else if (action == NetworkAction::STOP) {
        if (r->state.mode == NetworkMode::HOSTING)
            stop_hosting(r);
        r->link.reset();
        if (r->state.mode == NetworkMode::JOINING) {
            r->state.mode = NetworkMode::FINDING;
        } else {
            r->finder.reset();
            r->state.mode = NetworkMode::CHOOSE;
        }
    }
}

// Looks at the link: READY keeps it for main; a refusal is shown in words and the
// list comes back. True when the picture changes.
static bool watch_link(NetworkRun *r)
{
    std::string line;
    LinkState state = r->link->poll(0);
    while (r->link->next_notice(&line))
        tell(line);
    if (state == LinkState::READY) {
        reached_role = r->state.mode == NetworkMode::HOSTING ? NetRole::HOST : NetRole::JOIN;
        reached_link = std::move(r->link);
        return true;
    }
    if (state == LinkState::WAITING)
        return false;
    tell(r->link->reason());
    r->state.note = refusal_words(r->link->reason());
    if (r->state.mode == NetworkMode::HOSTING)
        stop_hosting(r);
    r->link.reset();
    r->state.mode = r->state.mode == NetworkMode::JOINING ? NetworkMode::FINDING : NetworkMode::CHOOSE;
    return true;
}

// True when two games found make the same row: the same game, answering the same.
static bool same_row(const FoundGame &a, const FoundGame &b)
{
    return a.host == b.host && a.port == b.port && a.answer.room == b.answer.room &&
           a.answer.machine == b.answer.machine && a.answer.version == b.answer.version;
}

// Looks at the network once a pass; true when the picture changes.
static bool look(NetworkRun *r)
{
    if (r->link && r->state.mode == NetworkMode::HOSTING) {
        std::vector<std::string> router = router_lines();
        bool changed = router != r->state.router;
        r->state.router = router;
        return watch_link(r) || changed;
    }
    if (r->link)
        return watch_link(r);
    if (r->state.mode != NetworkMode::FINDING || !r->finder)
        return false;
    r->finder->poll();
    const std::vector<FoundGame> &games = r->finder->games();
    bool same = std::equal(games.begin(), games.end(), r->state.games.begin(), r->state.games.end(), same_row) &&
                r->finder->no_network() == r->state.no_network;
    r->state.no_network = r->finder->no_network();
    if (same)
        return false;
    network_found(&r->state, games);
    return true;
}

void run_network_screen(void)
{
    NetworkRun run;
    run.state.port = DEFAULT_PORT;
    run.state.version = game_version();
    Screen screen;
    screen.press = [&](int k) {
        NetworkAction action = network_press(&run.state, k);
        if (k == KEY_UP || k == KEY_DOWN)
            play_effect(Effect::MENU_MOVE);
        carry_out(&run, action);
        return action == NetworkAction::LEAVE ? ScreenVerdict::LEAVE : ScreenVerdict::STAY;
    };
    screen.type = [&](int c) { network_type(&run.state, c); };
    screen.draw = [&](BITMAP *b) { draw_network(b, run.state); };
    screen.changed = [&] { return look(&run); };
    screen.done = [] { return network_game_reached(); };
    run_screen(screen);
}
