"""The web remote measured against the running player (bench/remote_bench.sh starts it): the time
from a command on the page to the page showing its effect (loop mode on and off, over loopback),
p50 and p95; and the player's share of a core while it plays, with no page open and with twenty."""
import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "app", "lib"))
from remote_browser import browser, give_pin, open_pages, visible, wait_until

parser = argparse.ArgumentParser()
parser.add_argument("--url", required=True)
parser.add_argument("--pid", type=int, required=True)
parser.add_argument("--commands", type=int, default=100)
parser.add_argument("--seconds", type=float, default=20.0, help="each CPU measurement")
args = parser.parse_args()

ECHO = """
const done = arguments[arguments.length - 1];
const before = window.qvRemote.state.loopMode;
const start = performance.now();
window.qvRemote.send({ action: "loopMode" });
(function poll() {
  if (window.qvRemote.state.loopMode !== before) done(performance.now() - start);
  else setTimeout(poll, 0);
})();
"""


def cpu_share(pid, seconds):
    """The process's CPU time over a wall-clock interval, in percent of one core."""
    ticks = os.sysconf("SC_CLK_TCK")

    def cpu():
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / ticks

    start_cpu, start_wall = cpu(), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu() - start_cpu) / (time.monotonic() - start_wall)


idle = cpu_share(args.pid, args.seconds)

driver = browser(412, 915)
try:
    driver.set_script_timeout(5)
    driver.get(args.url)
    wait_until(15, lambda: visible(driver, "login"), "the page did not ask for the PIN")
    give_pin(driver, os.environ["QV_REMOTE_PIN"])
    wait_until(10, lambda: visible(driver, "remote"), "the PIN did not open the remote")
    wait_until(10, lambda: driver.execute_script("return window.qvRemote.state"), "no state")

    latencies = []
    for _ in range(args.commands):
        time.sleep(0.15)   # past the publisher's tenth of a second, as a musician's presses are
        latencies.append(driver.execute_async_script(ECHO))
    latencies.sort()
    p50 = statistics.median(latencies)
    p95 = latencies[int(0.95 * (len(latencies) - 1))]

    open_pages(driver, args.url, 20)
    busy = cpu_share(args.pid, args.seconds)
finally:
    driver.quit()

print(f"remote command to echo on the page over loopback: p50 {p50:.1f} ms, p95 {p95:.1f} ms "
      f"({args.commands} commands), target p95 <= 20 ms {'met' if p95 <= 20 else 'MISSED'}")
print(f"remote player CPU while playing: {idle:.1f} % of a core with no page open, {busy:.1f} % with twenty, "
      f"target within 2 points {'met' if busy - idle <= 2 else 'MISSED'}")
