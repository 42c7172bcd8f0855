// The operator's dashboard: each view asks /dashboard/api/... for the chosen days (and level)
// and draws its charts with Chart.js. <body data-ready="1"> once every chart of the view shown
// has drawn; "0" while a view is loading. The view and its filters live in the address's
// fragment (#view=funnel&from=2027-01-01&to=2027-01-14&level=2), so an address shows one view.
"use strict";

const DAY_MS = 86400000;
const COLORS = ["#3366cc", "#f0b429", "#2f9e44", "#d6336c", "#7048e8", "#0c8599", "#e8590c"];
const BOOSTER_COLORS = { magnet: "#d6336c", compass: "#3366cc", magnifier: "#2f9e44" };
const state = { view: "players", from: "", to: "", level: "" };
const charts = [];
let generation = 0;
let liveTimer = 0;

Chart.defaults.animation = false;
Chart.defaults.maintainAspectRatio = false;
Chart.defaults.font.family = "DejaVu Sans, sans-serif";

function $(id) { return document.getElementById(id); }

function setReady(ready) { document.body.dataset.ready = ready ? "1" : "0"; }

function status(text) { $("status").textContent = text; }

function dayText(ms) { return new Date(ms).toISOString().slice(0, 10); }

function readHash() {
  const params = new URLSearchParams(location.hash.slice(1));
  for (const key of Object.keys(state)) if (params.get(key)) state[key] = params.get(key);
}

function writeHash() {
  const params = new URLSearchParams(state);
  history.replaceState(null, "", "#" + params.toString());
}

// A backend started with --admin-token-file wants the operator's token: asked once, kept for
// this tab only.
async function get(path) {
  for (let asked = false; ; asked = true) {
    const token = sessionStorage.getItem("operatorToken");
    const headers = token ? { Authorization: "Bearer " + token } : {};
    const response = await fetch(path, { cache: "no-store", headers });
    if (response.status === 401 && !asked) {
      const given = window.prompt("This backend wants the operator's token:");
      if (!given) throw new Error("the operator's token is needed");
      sessionStorage.setItem("operatorToken", given.trim());
      continue;
    }
    const text = await response.text();
    let body;
    try { body = JSON.parse(text); } catch (error) { body = { error: text.trim() }; }
    if (!response.ok) throw new Error(body.error || `${path}: status ${response.status}`);
    return body;
  }
}

function api(name, extra) {
  const params = new URLSearchParams({ from: state.from, to: state.to, ...extra });
  return get(`/dashboard/api/${name}?${params}`);
}

function clearCharts() {
  while (charts.length) charts.pop().destroy();
}

function chart(id, config) {
  const made = new Chart($(id), config);
  charts.push(made);
  return made;
}

function percent(rate) { return (rate * 100).toFixed(1) + " %"; }

function cell(row, text, tag) {
  const element = document.createElement(tag || "td");
  element.textContent = text;
  row.appendChild(element);
  return element;
}

function fillTable(table, headers, rows) {
  table.replaceChildren();
  const head = table.createTHead().insertRow();
  headers.forEach((header) => cell(head, header, "th"));
  const body = table.createTBody();
  rows.forEach((values) => {
    const row = body.insertRow();
    values.forEach((value) => cell(row, value));
  });
}

async function drawPlayers() {
  const data = await api("players");
  const describe = (r) => r.cohort ? `${percent(r.rate)} (${r.returned} of ${r.cohort})` : "no cohort yet";
  $("return1").textContent = describe(data.returnDay1);
  $("return7").textContent = describe(data.returnDay7);
  chart("chart-players", {
    type: "bar",
    data: { labels: data.days, datasets: [
      { label: "New installs", data: data.installs, backgroundColor: COLORS[1] },
      { label: "Daily active players", data: data.activePlayers, type: "line", borderColor: COLORS[0],
        backgroundColor: COLORS[0] } ] },
    options: { scales: { y: { beginAtZero: true, title: { display: true, text: "players" } } } },
  });
  chart("chart-sessions", {
    type: "bar",
    data: { labels: data.days, datasets: [
      { label: "Sessions", data: data.sessions, backgroundColor: COLORS[2], yAxisID: "y" },
      { label: "Average session (min)", type: "line", yAxisID: "minutes", borderColor: COLORS[3],
        backgroundColor: COLORS[3], data: data.averageSessionSeconds.map((s) => +(s / 60).toFixed(2)) } ] },
    options: { scales: {
      y: { beginAtZero: true, title: { display: true, text: "sessions" } },
      minutes: { beginAtZero: true, position: "right", grid: { drawOnChartArea: false },
                 title: { display: true, text: "minutes" } } } },
  });
}

async function drawFunnel() {
  const data = await api("funnel");
  const levels = data.levels.map((l) => "Level " + l.level);
  chart("chart-funnel", {
    type: "bar",
    data: { labels: levels, datasets: data.steps.map((step, i) => ({
      label: step, data: data.levels.map((l) => l.players[i]), backgroundColor: COLORS[i % COLORS.length] })) },
    options: { scales: { y: { beginAtZero: true, title: { display: true, text: "players" } } } },
  });
  const headers = ["Level"];
  data.steps.forEach((step, i) => {
    headers.push(step);
    if (i + 1 < data.steps.length) headers.push("drop");
  });
  fillTable($("funnel-table"), headers, data.levels.map((l) => {
    const row = [l.level];
    l.players.forEach((n, i) => {
      row.push(n);
      if (i < l.drops.length) row.push(l.drops[i] > 0 ? "−" + l.drops[i] : "0");
    });
    return row;
  }));
}

function seconds(value) { return value.toFixed(1) + " s"; }

const HARDEST_COLUMNS = [
  ["Object", (o) => o.name ? `${o.name} #${o.object}` : "#" + o.object, (o) => Number(o.object)],
  ["Since previous", (o) => seconds(o.medianSincePrevious), (o) => o.medianSincePrevious],
  ["Since start", (o) => seconds(o.medianSinceStart), (o) => o.medianSinceStart],
  ["Finds", (o) => o.finds, (o) => o.finds],
  ["Auto hint", (o) => o.autoHint, (o) => o.autoHint],
  ["Compass", (o) => o.compass, (o) => o.compass],
  ["Magnet", (o) => o.magnet, (o) => o.magnet],
  ["Magnifier", (o) => o.magnifier, (o) => o.magnifier],
  ["Last left", (o) => o.lastLeft, (o) => o.lastLeft],
];

function drawHardest(objects, column, descending) {
  const table = $("hardest-table");
  const key = HARDEST_COLUMNS[column][2];
  const sorted = [...objects].sort((a, b) => descending ? key(b) - key(a) : key(a) - key(b));
  fillTable(table, HARDEST_COLUMNS.map((c) => c[0]), sorted.map((o) => HARDEST_COLUMNS.map((c) => c[1](o))));
  const th = table.tHead.rows[0].cells[column];
  th.classList.add("sorted");
  th.classList.toggle("up", !descending);
  [...table.tHead.rows[0].cells].forEach((header, i) => header.addEventListener("click", () =>
    drawHardest(objects, i, i === column ? !descending : true)));
}

async function drawDifficulty() {
  if (!state.level) {
    status("No level has data in the store yet.");
    return;
  }
  const data = await api("difficulty", { level: state.level });
  const frame = $("map-frame");
  frame.style.backgroundImage = data.thumbnail ? `url(${data.thumbnail})` : "none";
  const placed = data.objects.filter((o) => o.x !== null);
  const slowest = Math.max(1, ...placed.map((o) => o.medianSincePrevious));
  const colour = (o) => o.finds === 0 ? "rgba(120,120,120,0.8)"
      : `hsla(${Math.round(120 - 120 * o.medianSincePrevious / slowest)}, 85%, 45%, 0.85)`;
  chart("chart-map", {
    type: "scatter",
    data: { datasets: [{ label: "hidden objects", data: placed.map((o) => ({ x: o.x, y: o.y, object: o })),
      pointRadius: placed.map((o) => 4 + 10 * o.medianSincePrevious / slowest),
      pointBackgroundColor: placed.map(colour), pointBorderColor: "#fff", pointBorderWidth: 1.5 }] },
    options: {
      layout: { padding: 0 },
      scales: { x: { min: 0, max: 1, display: false }, y: { min: 0, max: 1, reverse: true, display: false } },
      plugins: { legend: { display: false }, tooltip: { callbacks: { label: (item) => {
        const o = item.raw.object;
        return [`${o.name || "object"} #${o.object}: ${seconds(o.medianSincePrevious)} since the previous find`,
          `${seconds(o.medianSinceStart)} since the start, ${o.finds} finds, last left ${o.lastLeft}×`,
          `auto hint ${o.autoHint}, compass ${o.compass}, magnet ${o.magnet}, magnifier ${o.magnifier}`];
      } } } },
    },
  });
  drawHardest(data.hardest, 1, true);
  if (data.objects.length === 0) status(`No finds in level ${state.level} in these days.`);
}

async function drawBoosters() {
  const [boosters, ads] = await Promise.all([api("boosters"), api("ads")]);
  const labels = boosters.levels.map((l) => l ? "Level " + l : "home");
  const perBooster = (field) => boosters.boosters.map((b) => ({
    label: b.booster, data: b[field], backgroundColor: BOOSTER_COLORS[b.booster] }));
  const scales = { y: { beginAtZero: true } };
  chart("chart-boosters", { type: "bar", data: { labels, datasets: perBooster("uses") }, options: { scales } });
  chart("chart-booster-finds", { type: "bar", data: { labels, datasets: perBooster("objectsFound") },
    options: { scales } });
  const types = Object.keys(ads.types);
  const perType = (field) => types.map((t, i) => ({ label: t, data: ads.types[t][field],
    backgroundColor: COLORS[i % COLORS.length], borderColor: COLORS[i % COLORS.length] }));
  chart("chart-ads", { type: "bar", data: { labels: ads.days, datasets: perType("impressions") },
    options: { scales: { x: { stacked: true }, y: { stacked: true, beginAtZero: true } } } });
  chart("chart-revenue", { type: "line", data: { labels: ads.days, datasets: perType("revenue") },
    options: { scales } });
}

async function drawEvents() {
  const data = await api("events", { limit: "100" });
  fillTable($("events-table"), ["Time (UTC)", "Event", "Device", "Parameters"], data.events.map((e) => [
    e.time ? new Date(e.time).toISOString().replace("T", " ").slice(0, 19) : "",
    e.name, e.device.slice(0, 8), e.params.map((p) => `${p[0]}=${p[1]}`).join(" ")]));
  [...$("events-table").tBodies[0].rows].forEach((row) => row.cells[3].classList.add("params"));
}

const VIEWS = { players: drawPlayers, funnel: drawFunnel, difficulty: drawDifficulty,
                boosters: drawBoosters, events: drawEvents };

async function render() {
  const mine = ++generation;
  setReady(false);
  clearInterval(liveTimer);
  clearCharts();
  status("");
  writeHash();
  document.querySelectorAll("#views button").forEach((b) => b.classList.toggle("active", b.dataset.view === state.view));
  document.querySelectorAll(".view").forEach((v) => { v.hidden = v.id !== "view-" + state.view; });
  $("level-label").hidden = state.view !== "difficulty";
  try {
    await VIEWS[state.view]();
  } catch (error) {
    if (mine === generation) status("Cannot show this view: " + error.message);
  }
  if (mine !== generation) return;
  // The charts drew while they were made (no animation); the next frame has them on screen.
  requestAnimationFrame(() => { if (mine === generation) setReady(true); });
  if (state.view === "events") liveTimer = setInterval(() => drawEvents().catch((e) => status(e.message)), 3000);
}

async function start() {
  readHash();
  const overview = await get("/dashboard/api/overview");
  const picker = $("level");
  for (const level of overview.levels) {
    const option = document.createElement("option");
    option.value = level.level;
    option.textContent = `Level ${level.level} (${level.players} players)`;
    picker.appendChild(option);
  }
  if (!state.level && overview.levels.length) state.level = overview.levels[0].level;
  picker.value = state.level;
  const last = overview.lastDay || dayText(Date.now());
  if (!state.to) state.to = last;
  if (!state.from) {
    const twoWeeksBefore = dayText(Date.parse(state.to) - 13 * DAY_MS);
    state.from = overview.firstDay && overview.firstDay > twoWeeksBefore ? overview.firstDay : twoWeeksBefore;
  }
  $("from").value = state.from;
  $("to").value = state.to;
  document.querySelectorAll("#views button").forEach((button) => button.addEventListener("click", () => {
    state.view = button.dataset.view;
    render();
  }));
  for (const id of ["from", "to", "level"]) {
    $(id).addEventListener("change", () => {
      if (!$(id).value) return;
      state[id] = $(id).value;
      render();
    });
  }
  await render();
}

start().catch((error) => status("The dashboard cannot start: " + error.message));
