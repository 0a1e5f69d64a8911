// The band's remote: the PIN once, then the player's state over a WebSocket and commands back.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  let socket = null, state = null, reconnectTimer = null, pingTimer = null, stageMode = false;
  window.qvRemote = { statesReceived: 0, lastStateAt: 0, state: null };

  function show(view) {
    $("login").hidden = view !== "login";
    $("remote").hidden = view !== "remote" || stageMode;
    $("stage").hidden = view !== "remote" || !stageMode;
  }

  function clock(seconds) {
    if (!(seconds >= 0)) return "--:--";
    const s = Math.floor(seconds);
    return String(Math.floor(s / 60)).padStart(2, "0") + ":" + String(s % 60).padStart(2, "0");
  }

  async function checkSession() {
    try {
      const response = await fetch("/api/state", { credentials: "same-origin", cache: "no-store" });
      if (response.status === 401) { show("login"); $("pin").focus(); return; }
      connect();
    } catch (e) {
      disconnected();
    }
  }

  async function login(event) {
    event.preventDefault();
    const pin = $("pin").value.replace(/\s/g, "");   // typed as the window shows it, in two groups
    $("login-message").textContent = "";
    let response;
    try {
      response = await fetch("/api/login", { method: "POST", credentials: "same-origin",
                                             headers: { "Content-Type": "application/json" },
                                             body: JSON.stringify({ pin }) });
    } catch (e) {
      $("login-message").textContent = "The player cannot be reached.";
      return;
    }
    $("pin").value = "";
    if (response.ok) { connect(); return; }
    if (response.status === 429) {
      const wait = response.headers.get("Retry-After") || "60";
      $("login-message").textContent = "Too many wrong PINs from this device. Try again in " + wait
                                       + (wait === "1" ? " second." : " seconds.");
    } else if (response.status === 503) {
      $("login-message").textContent = "The player is busy. Try again in a moment.";
    } else {
      $("login-message").textContent = "Wrong PIN.";
    }
  }

  function connect() {
    clearTimeout(reconnectTimer);
    const ws = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
    socket = ws;
    ws.onopen = () => {
      $("connection").hidden = true;
      show("remote");
      clearInterval(pingTimer);
      pingTimer = setInterval(() => { if (ws.readyState === 1) ws.send("ping"); }, 15000);
    };
    ws.onmessage = (event) => {
      try { render(JSON.parse(event.data)); } catch (e) { /* a broken message is skipped */ }
    };
    ws.onclose = () => {
      if (socket !== ws) return;
      socket = null;
      clearInterval(pingTimer);
      disconnected();
    };
  }

  function disconnected() {
    if (!$("login").hidden) return;
    $("connection").hidden = false;
    clearTimeout(reconnectTimer);
    reconnectTimer = setTimeout(checkSession, 1500);
  }

  function send(command) {
    if (socket && socket.readyState === 1) socket.send(JSON.stringify(command));
  }

  function renderSections(s) {
    const bar = $("sections");
    bar.querySelectorAll(".section").forEach((e) => e.remove());
    const length = s.duration > 0 ? s.duration : 200;
    s.sections.forEach((section, i) => {
      const box = document.createElement("div");
      box.className = "section" + (i === s.currentSection ? " current" : "") + (section.loop ? " loop" : "")
                      + (section.target ? " target" : "");
      box.style.left = (100 * section.start / length) + "%";
      box.style.width = (100 * (section.stop - section.start) / length) + "%";
      box.style.background = section.colour;
      box.textContent = section.name;
      bar.appendChild(box);
    });
    $("marker").style.left = "calc(" + Math.min(100, 100 * s.position / length) + "% - 2px)";
  }

  function renderSetList(s) {
    const list = $("setlist");
    list.replaceChildren(...s.setList.map((title, i) => {
      const item = document.createElement("li");
      item.textContent = title;
      if (i === s.currentSong) item.className = "current";
      else if (i === s.nextSong) item.className = "next";
      item.addEventListener("click", () => send({ song: i }));
      return item;
    }));
  }

  function applyPalette(p) {
    const root = document.documentElement.style;
    const names = { background: "--background", panel: "--panel", text: "--text", accent: "--accent",
                    position: "--position", remaining: "--remaining", sectionBorder: "--section-border",
                    sectionText: "--section-text" };
    for (const key in names) if (p[key]) root.setProperty(names[key], p[key]);
  }

  function nextSectionCountdown(s) {
    const section = s.sections[s.currentSection];
    if (!section || s.currentSection + 1 >= s.sections.length) return "";
    const seconds = (section.stop - s.position) / (s.rate > 0 ? s.rate : 1);
    return s.sections[s.currentSection + 1].name + " in " + clock(Math.max(0, seconds));
  }

  function render(s) {
    state = s;
    window.qvRemote.state = s;
    window.qvRemote.statesReceived++;
    window.qvRemote.lastStateAt = performance.now();
    applyPalette(s.palette || {});
    const sectionName = s.currentSection >= 0 && s.sections[s.currentSection] ? s.sections[s.currentSection].name : "-";
    $("title").textContent = s.title || "No Song loaded";
    $("position").textContent = s.title ? clock(s.position) : "--:--";
    $("remaining").textContent = s.title ? clock(s.remaining) : "--:--";
    $("section-name").textContent = sectionName;
    $("play").classList.toggle("on", s.playing);
    $("play").innerHTML = s.playing ? "&#10074;&#10074;" : "&#9654;";
    $("loop").classList.toggle("on", s.loopMode);
    $("tempo").textContent = s.tempo;
    $("key").textContent = s.key;
    if (document.activeElement !== $("level")) $("level").value = s.masterLevel;
    renderSections(s);
    renderSetList(s);
    $("stage-section").textContent = sectionName;
    $("stage-countdown").textContent = nextSectionCountdown(s);
    const next = s.nextSong >= 0 && s.nextSong !== s.currentSong ? s.setList[s.nextSong] : "";
    $("stage-next").textContent = next ? "Next song: " + next : "";
  }

  document.querySelectorAll("button[data-action]").forEach((button) =>
    button.addEventListener("click", () => send({ action: button.dataset.action })));
  $("level").addEventListener("input", (e) => send({ level: Number(e.target.value) }));
  $("login-form").addEventListener("submit", login);
  $("stage-toggle").addEventListener("click", () => { stageMode = true; show("remote"); });
  $("stage-back").addEventListener("click", () => { stageMode = false; show("remote"); });
  window.qvRemote.send = send;
  window.qvRemote.setStageMode = (on) => { stageMode = on; show("remote"); };
  checkSession();
})();
