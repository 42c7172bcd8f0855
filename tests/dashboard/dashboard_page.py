#!/usr/bin/python3
"""The dashboard page in headless chromium, driven through chromedriver.

Opens every view of the dashboard at BASE_URL, waits for <body data-ready="1">, checks that each
chart drew with data and that the browser logged no error, that the date range and the level
picker change what is shown, that the page asks nothing of any other address, and that a
phone-sized window needs no sideways scrolling. A screenshot of each view goes to SHOTS.
Exits 0 when everything holds; prints each failure and exits 1 otherwise.
"""
import argparse
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

VIEWS = {
    "players": ["chart-players", "chart-sessions"],
    "funnel": ["chart-funnel"],
    "difficulty": ["chart-map"],
    "boosters": ["chart-boosters", "chart-booster-finds", "chart-ads", "chart-revenue"],
    "events": [],
}
# A bound on a broken page, not a measure of speed: each wait ends as soon as the page is ready.
PATIENCE_SECONDS = 120
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, flush=True)


def browser(profile, width, height):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=%d,%d" % (width, height)):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_ready(driver):
    WebDriverWait(driver, PATIENCE_SECONDS).until(
        lambda d: d.execute_script("return document.body.dataset.ready") == "1")


def open_view(driver, base, view, fragment=""):
    driver.get("%s/dashboard#view=%s%s" % (base, view, fragment))
    driver.refresh()  # a new fragment alone does not load the page again
    wait_ready(driver)


def chart_points(driver, canvas):
    return driver.execute_script(
        "const c = Chart.getChart(document.getElementById(arguments[0]));"
        "return c ? c.data.datasets.map(d => d.data.length) : null;", canvas)


def chart_data(driver, canvas):
    return driver.execute_script(
        "const c = Chart.getChart(document.getElementById(arguments[0]));"
        "return c ? JSON.stringify([c.data.labels, c.data.datasets.map(d => d.data)]) : null;",
        canvas)


def console_errors(driver):
    return [e for e in driver.get_log("browser") if e["level"] == "SEVERE"]


def set_input(driver, element_id, value):
    driver.execute_script(
        "const e = document.getElementById(arguments[0]); e.value = arguments[1];"
        "e.dispatchEvent(new Event('change'));", element_id, value)
    wait_ready(driver)


def check_views(driver, base, shots):
    for view, canvases in VIEWS.items():
        open_view(driver, base, view)
        status = driver.execute_script("return document.getElementById('status').textContent")
        check(status == "", "%s: the page says '%s'" % (view, status))
        for canvas in canvases:
            points = chart_points(driver, canvas)
            check(points and all(n > 0 for n in points), "%s: %s drew %s" % (view, canvas, points))
        if view == "events":
            rows = driver.execute_script(
                "return document.querySelectorAll('#events-table tbody tr').length")
            check(rows > 0, "events: no rows listed")
        if view == "difficulty":
            rows = driver.execute_script(
                "return document.querySelectorAll('#hardest-table tbody tr').length")
            check(rows == 10, "difficulty: %d rows in the table of the hardest" % rows)
        driver.save_screenshot(os.path.join(shots, "%s.png" % view))
        errors = console_errors(driver)
        check(not errors, "%s: console errors %s" % (view, errors))


def check_filters(driver, base):
    open_view(driver, base, "players")
    before = chart_data(driver, "chart-players")
    to = driver.execute_script("return document.getElementById('to').value")
    set_input(driver, "from", to)
    after = chart_data(driver, "chart-players")
    check(before != after, "players: a new date range changed nothing")
    labels = driver.execute_script(
        "return Chart.getChart(document.getElementById('chart-players')).data.labels")
    check(labels == [to], "players: one day chosen, days shown %s" % labels)

    open_view(driver, base, "difficulty")
    levels = driver.execute_script(
        "return [...document.getElementById('level').options].map(o => o.value)")
    check(len(levels) >= 2, "difficulty: levels to pick %s" % levels)
    if len(levels) >= 2:
        before = chart_data(driver, "chart-map")
        table = driver.execute_script("return document.getElementById('hardest-table').innerText")
        set_input(driver, "level", levels[1])
        check(chart_data(driver, "chart-map") != before, "difficulty: another level, same map")
        check(driver.execute_script("return document.getElementById('hardest-table').innerText")
              != table, "difficulty: another level, same table")
        # The table sorts by the column clicked.
        driver.execute_script("document.querySelectorAll('#hardest-table th')[3].click()")
        finds = driver.execute_script(
            "return [...document.querySelectorAll('#hardest-table tbody tr')]"
            ".map(r => Number(r.cells[3].textContent))")
        check(finds == sorted(finds, reverse=True), "difficulty: sorted by finds %s" % finds)
    errors = console_errors(driver)
    check(not errors, "filters: console errors %s" % errors)
    elsewhere = driver.execute_script(
        "return performance.getEntriesByType('resource').map(e => e.name)"
        ".filter(n => !n.startsWith(location.origin))")
    check(not elsewhere, "the page asked other addresses: %s" % elsewhere)


def check_phone(base, shots, profile):
    driver = browser(profile, 390, 844)
    try:
        for view in ("players", "difficulty"):
            open_view(driver, base, view)
            overflow = driver.execute_script(
                "return document.documentElement.scrollWidth - window.innerWidth")
            check(overflow <= 0, "phone %s: %d pixels wider than the screen" % (view, overflow))
            driver.save_screenshot(os.path.join(shots, "phone-%s.png" % view))
        check(not console_errors(driver), "phone: console errors")
    finally:
        driver.quit()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("base_url")
    parser.add_argument("shots")
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="hog-dashboard-chromium-")
    try:
        driver = browser(profile, 1280, 720)
        try:
            check_views(driver, args.base_url, args.shots)
            check_filters(driver, args.base_url)
        finally:
            driver.quit()
        phone_profile = tempfile.mkdtemp(prefix="hog-dashboard-chromium-")
        try:
            check_phone(args.base_url, args.shots, phone_profile)
        finally:
            shutil.rmtree(phone_profile, ignore_errors=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    print("%d passed, %d failed" % (1 if not failures else 0, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
