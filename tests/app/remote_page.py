"""The band's remote in a real browser (Debian's headless Chromium through Selenium), against the
running player: called by remote_page.sh, which starts the player with the remote on.

Each click is sent once; what follows is waited for, never retried. The PIN comes in
QV_REMOTE_PIN and is never printed."""
import argparse
import os
import re
import sys
import time
from urllib.parse import urlparse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from remote_browser import (browser, click_action, fail, give_pin, log_text as player_log, open_pages, state,
                            text, visible, wait_until)
from remote_neighbours import http, page_that_stops_reading, session_cookie, silent_connections

parser = argparse.ArgumentParser()
parser.add_argument("--url", required=True)
parser.add_argument("--logs", required=True, help="the player's log folder")
parser.add_argument("--pages", type=int, default=20)
parser.add_argument("--shots", default="", help="folder for the page's pictures (docs)")
parser.add_argument("--play-only", action="store_true",
                    help="give the PIN, press play once and return once the player plays (a set started from the page)")
args = parser.parse_args()
pin = os.environ["QV_REMOTE_PIN"]
port = urlparse(args.url).port


def log_text():
    return player_log(args.logs)


def press_play():
    """The page's play button, pressed once: the player must start playing and the page show it."""
    played_before = log_text().count("startUsingSegMovie state 4")
    click_action(driver, "playPause")
    wait_until(15, lambda: log_text().count("startUsingSegMovie state 4") > played_before,
               "the play button on the page did not start the player")
    wait_until(5, lambda: state(driver)["playing"], "the page does not show the song playing")


def log_in(source):
    """The PIN from another device; the answer's status and the session cookie it gives."""
    status, head, _ = http(port, "POST", "/api/login", {"pin": pin}, source=source)
    return status, session_cookie(head)


def longest_state_gap_while(seconds, until, what):
    """The longest time between two states the first page got, watched until until() holds (at
    most seconds) and two seconds beyond; every state is timed by the page itself."""
    driver.switch_to.window(driver.window_handles[0])
    last = driver.execute_script("return window.qvRemote.lastStateAt")
    longest, deadline, ends = 0.0, time.monotonic() + seconds, None
    while ends is None or time.monotonic() < ends:
        if ends is None and until():
            ends = time.monotonic() + 2
        if ends is None and time.monotonic() > deadline:
            fail(what)
        now = driver.execute_script("return window.qvRemote.lastStateAt")
        if now != last:
            longest, last = max(longest, now - last), now
        if driver.execute_script("return performance.now()") - last > 2000:
            fail("the page got no state for over 2 s while another page stopped reading")
        time.sleep(0.05)
    return longest / 1000


def hostile_neighbours():
    """Devices on the venue's network that are no band member's, or a phone gone from the Wi-Fi."""
    # A page that stops reading: the other pages' states keep coming.
    started = time.monotonic()
    status, cookie = log_in("127.0.0.40")
    if status != 200:
        fail(f"a second device's login answered {status}")
    stuck, opened = page_that_stops_reading(port, cookie, "127.0.0.40")
    if not opened:
        fail("the page that was to stop reading did not open")
    gap = longest_state_gap_while(60, lambda: "remote: a page stopped taking the state" in log_text(),
                                  "the player did not notice the page that stopped reading")
    if gap > 2:
        fail(f"the page's states came {gap:.1f} s apart while another page stopped reading")
    print(f"remote page: states at most {gap:.1f} s apart in {time.monotonic() - started:.0f} s while another page "
          "stopped reading")
    stuck.close()

    # DNS rebinding: another site's name pointed at this machine still names that site.
    for method, path, body in (("POST", "/api/login", {"pin": pin}), ("GET", "/", None)):
        status, head, _ = http(port, method, path, body, host=f"rebound.example:{port}")
        if status != 421 or session_cookie(head):
            fail(f"{method} {path} for another host answered {status}")

    # Wrong PINs from five devices keep nobody else out.
    for device in range(2, 7):
        for _ in range(5):
            http(port, "POST", "/api/login", {"pin": "00000000" if pin != "00000000" else "11111111"},
                 source=f"127.0.0.{device}")
    started = time.monotonic()
    status, cookie = log_in("127.0.0.7")
    if status != 200 or not cookie or time.monotonic() - started > 10:
        fail(f"after 25 wrong PINs from five devices a sixth with the right PIN got {status}")

    # Connections that send nothing: a phone (its browser already running) still loads the page and
    # is in within 2 s, by the phone's own clock: from opening the address to the PIN field, and
    # from the PIN given to the remote shown (the typing is the musician's time, not the player's).
    phone = browser(412, 915)
    try:
        phone.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WHEN_SHOWN})
        phone.get(args.url)
        wait_until(15, lambda: visible(phone, "login"), "the phone's browser did not show the page")
        silent = silent_connections(port, 60)
        phone.get(args.url)
        wait_until(15, lambda: visible(phone, "login"), "with 60 silent connections the page did not load")
        give_pin(phone, pin)
        wait_until(15, lambda: visible(phone, "remote"), "with 60 silent connections the phone was not let in")
        shown = phone.execute_script("return window.qvShown")
        taken = (shown["login"] + shown["remote"] - shown["submit"]) / 1000
        if taken > 2:
            fail(f"with 60 silent connections the phone took {taken:.1f} s to load the page and log in")
        print(f"remote page: a phone in {taken:.1f} s beside 60 silent connections")
        for s in silent:
            s.close()
    finally:
        phone.quit()


# Times on the page's own clock (from opening the address) when the PIN field and the remote show,
# and when the PIN was given.
WHEN_SHOWN = """
window.qvShown = {};
document.addEventListener("DOMContentLoaded", () => {
  for (const id of ["login", "remote"]) {
    const element = document.getElementById(id);
    new MutationObserver(() => {
      if (!element.hidden && !(id in window.qvShown)) window.qvShown[id] = performance.now();
    }).observe(element, { attributes: true });
  }
  document.getElementById("login-form").addEventListener("submit", () => {
    window.qvShown.submit = performance.now();
  }, true);
});
"""


def play_set():
    driver.get(args.url)
    wait_until(15, lambda: visible(driver, "login"), "the page did not ask for the PIN")
    give_pin(driver, pin)
    wait_until(10, lambda: visible(driver, "remote"), "the PIN did not open the remote")
    wait_until(10, lambda: (state(driver) or {}).get("title"), "the page got no song from the player")
    press_play()
    print(f"remote page: \"{state(driver)['title']}\" started from the page")


driver = browser(412, 915)   # a phone, upright
try:
    if args.play_only:
        play_set()
        sys.exit(0)

    # --- the PIN: a wrong one is refused, the right one opens the remote -------------------------
    driver.get(args.url)
    wait_until(15, lambda: visible(driver, "login"), "the page did not ask for the PIN")
    give_pin(driver, "11111111" if pin != "11111111" else "22222222")
    wait_until(10, lambda: text(driver, "login-message") == "Wrong PIN.", "a wrong PIN was not refused on the page")
    if visible(driver, "remote"):
        fail("the remote's controls showed after a wrong PIN")
    wait_until(10, lambda: "remote: wrong PIN refused" in log_text(), "the player did not log the refused PIN")

    give_pin(driver, pin)
    wait_until(10, lambda: visible(driver, "remote"), "the right PIN did not open the remote")
    wait_until(10, lambda: (state(driver) or {}).get("title"), "the page got no song from the player")
    if "qvsession" in driver.execute_script("return document.cookie"):
        fail("the session cookie is readable by the page's scripts")
    first = state(driver)
    if len(first["sections"]) < 2 or first["playing"]:
        fail(f"expected a stopped song with sections, got {first}")

    # --- play: the player plays, the page follows it into the next section -----------------------
    press_play()
    current = wait_until(10, lambda: state(driver)["currentSection"] + 1 or None, "no current section") - 1
    next_name = first["sections"][current + 1]["name"]
    crossing = first["sections"][current]["stop"] - state(driver)["position"]
    wait_until(crossing + 10, lambda: text(driver, "section-name") == next_name,
               f"the page did not show the next section \"{next_name}\" as the song crossed it")

    # Loop mode keeps the song playing through the rest.
    click_action(driver, "loopMode")
    wait_until(5, lambda: state(driver)["loopMode"], "the page's loop button did not turn loop mode on")

    if args.shots:
        driver.save_screenshot(os.path.join(args.shots, "remote-page.png"))
        driver.execute_script("window.qvRemote.setStageMode(true)")
        wait_until(5, lambda: visible(driver, "stage"), "the stage display did not open")
        driver.save_screenshot(os.path.join(args.shots, "remote-stage-display.png"))
        driver.execute_script("window.qvRemote.setStageMode(false)")

    # --- twenty pages open while the song plays: the audio path keeps up -------------------------
    open_pages(driver, args.url, args.pages)
    wait_until(10, lambda: f"remote: {args.pages} pages open" in log_text(),
               f"the player does not report {args.pages} open pages")

    heartbeat = re.compile(r"^audio underruns = (\d+)", re.M)
    beats = len(heartbeat.findall(log_text()))
    wait_until(40, lambda: len(heartbeat.findall(log_text())) > beats, "no underrun report came while the pages were open")
    underruns = int(heartbeat.findall(log_text())[-1])
    if underruns != 0:
        fail(f"the audio path reports {underruns} underruns with {args.pages} pages open")
    if not state(driver)["playing"]:
        fail("the song was not playing while the pages were open")
    print(f"remote page: PIN checks, play, section crossing and {args.pages} pages without underrun")

    hostile_neighbours()
    if not state(driver)["playing"]:
        fail("the song stopped while other devices tried their luck")
finally:
    driver.quit()
