// bench_favouritesdisplay: the favourites pane's own tree, on GTK, against the reference
// portal: the time from the pane's request for the user's tree (the reload the frame asks
// for) to the 200-category top level drawn, and from opening the category of 500 links to
// those links drawn. Each ROUNDS times (10); prints every round and the medians. Run by
// bench/favourites.sh, which fills the portal's store first.
//
//   bench_favouritesdisplay PORTAL_ADDRESS USER PASSWORD [ROUNDS]   (PORTAL_ADDRESS "host:port")
#include "frames/FavouritesTree.h"
#include "platform/linux/GtkSkinTree.h"
#include "platform/linux/GtkTopWindow.h"
#include "platform/linux/LinuxPlatform.h"
#include "portal/CurrentAccount.h"
#include "portal/FetchWhole.h"
#include "portal/PortalClient.h"

#include "BenchLoop.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace tolva;
using bench::median;
using bench::settle;
using Clock = std::chrono::steady_clock;

namespace {

class NoStrings : public platform::LanguageStrings {
public:
    std::string string(int) const override { return {}; }
};

// Milliseconds from start() until `done` holds and what changed is drawn.
double time(const std::function<void()>& start, const std::function<bool()>& done) {
    const Clock::time_point begin = Clock::now();
    start();
    const Clock::time_point limit = begin + std::chrono::seconds(60);
    while (!done() && Clock::now() < limit)
        g_main_context_iteration(nullptr, TRUE);
    if (!done()) {
        std::fprintf(stderr, "bench_favouritesdisplay: the tree did not fill\n");
        std::exit(1);
    }
    settle();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_favouritesdisplay PORTAL_ADDRESS USER PASSWORD [ROUNDS]\n");
        return 2;
    }
    const std::string hostPort = argv[1];
    const std::string user = argv[2];
    const std::string password = argv[3];
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 10;
    auto started = platform::LinuxPlatform::start(argc, argv);
    if (!started.ok()) {
        std::fprintf(stderr, "bench_favouritesdisplay: %s\n", started.error().c_str());
        return 1;
    }
    platform::LinuxPlatform& os = **started;
    NoStrings strings;
    const PortalHost host{hostPort.substr(0, hostPort.find(':')),
                          std::atoi(hostPort.c_str() + hostPort.find(':') + 1), "http://" + hostPort};
    PortalClient client(PortalPlatform{os.internet(), os.registry(), os.uiLoop(), os.messageBox(), strings,
                                       os.credentialsDialog(), os.progressNotices()},
                        host, ProxySettings{});
    // The session the pane's requests carry, as after the user signed in.
    if (!FetchWhole(client, "/servlet/my?e=log&f=l&uid=" + user + "&wpassw=" + password, 1 << 24)) {
        std::fprintf(stderr, "bench_favouritesdisplay: the sign-in failed\n");
        return 1;
    }
    CurrentAccount account;
    AccountState state;
    state.userId = user;
    state.password = password;
    state.signedIn = true;
    account.set(state);

    platform::GtkTopWindow window;
    window.setFrameRect({50, 50, 320, 800});
    platform::GtkSkinTree skinTree(FavouritesTree::kMaxLabel);
    window.addChild(static_cast<platform::GtkChild&>(skinTree));
    skinTree.setBounds({0, 0, 320, 800});
    skinTree.setVisible(true);
    window.show();
    FavouritesTree favourites(FavouritesTree::Services{
        skinTree, os.uiLoop(), os.messageBox(), strings, client, account, "/servlet/my",
        [](const std::string&) {}, [](Point) { return std::optional<uint32_t>(); }, [](const std::string&) {},
        [] {
            return platform::kNoWindow;
        }});
    settle();

    auto root = [&] {
        return skinTree.children(platform::kNoTreeItem).at(0);
    };
    auto topLevel = [&] {
        return skinTree.children(root()).size();
    };
    std::vector<double> tops;
    std::vector<double> opens;
    for (int round = 0; round <= rounds; ++round) {
        // An empty tree, drawn, before each request.
        AccountState empty = account.get();
        empty.data.clear();
        account.set(empty);
        favourites.populateFromAccount();
        settle();
        const double top =
            time([&] { favourites.reload(); }, [&] { return topLevel() >= 200 && !favourites.busy(); });
        // The category of 500 links is the first (the store made it first).
        const platform::TreeItem big = skinTree.children(root()).at(0);
        const double open = time([&] { skinTree.expand(big); },
                                 [&] { return skinTree.children(big).size() >= 500 && !favourites.busy(); });
        // The first round warms the connection and the drawing; it is not counted.
        if (round == 0)
            continue;
        std::printf("round %d: top level %.1f ms, 500-link category %.1f ms\n", round, top, open);
        tops.push_back(top);
        opens.push_back(open);
    }
    std::printf("request to the 200-category top level drawn: median %.1f ms over %d rounds\n", median(tops),
                rounds);
    std::printf("opening the 500-link category to it drawn:   median %.1f ms over %d rounds\n", median(opens),
                rounds);
    return 0;
}
