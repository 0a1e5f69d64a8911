"""A headless Chromium (Debian's, through Selenium) on the player's web remote, and the player's log:
shared by the remote's end-to-end test and its benchmark."""
import glob
import os
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def log_text(folder):
    """The newest run's log of the player."""
    logs = sorted(glob.glob(os.path.join(folder, "hxr_test_*.log")), key=os.path.getmtime)
    if not logs:
        return ""
    with open(logs[-1], encoding="utf-8", errors="replace") as f:
        return f.read().replace("\r", "")


def wait_until(seconds, check, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = check()
        if result:
            return result
        time.sleep(0.05)
    fail(what)


def browser(width, height):
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     f"--window-size={width},{height}"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def visible(driver, element_id):
    return driver.find_element(By.ID, element_id).is_displayed()


def text(driver, element_id):
    return driver.find_element(By.ID, element_id).text


def state(driver):
    return driver.execute_script("return window.qvRemote.state")


def give_pin(driver, value):
    field = driver.find_element(By.ID, "pin")
    field.clear()
    field.send_keys(value)
    driver.find_element(By.ID, "pin-submit").click()


def click_action(driver, action):
    driver.find_element(By.CSS_SELECTOR, f'button[data-action="{action}"]').click()


def open_pages(driver, url, count):
    """Opens more tabs on the page until count are open; each must get the player's state."""
    for _ in range(count - len(driver.window_handles)):
        driver.switch_to.new_window("tab")
        driver.get(url)
    for handle in driver.window_handles:
        driver.switch_to.window(handle)
        wait_until(20, lambda: driver.execute_script("return window.qvRemote.statesReceived") > 0,
                   "an extra page got no state")
    driver.switch_to.window(driver.window_handles[0])
