"use strict";
// The print server's page: every text it shows is set as text, never as
// markup, and everything it asks goes to this server's own API.

const TOKEN_KEY = "stripewright-token";
const POLL_MS = 1000;
let token = sessionStorage.getItem(TOKEN_KEY) || "";

function element(id) { return document.getElementById(id); }

function make(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = String(text);
  if (className) node.className = className;
  return node;
}

async function api(method, path, body, type) {
  const headers = {};
  if (token) headers.Authorization = "Bearer " + token;
  if (body !== undefined) headers["Content-Type"] = type || "application/json";
  const answer = await fetch(path, { method, headers, body, credentials: "omit", cache: "no-store" });
  if (answer.status === 401) {
    element("token-section").hidden = false;
    throw new Error("this server wants its token");
  }
  let data = null;
  try { data = await answer.json(); } catch (e) { data = null; }
  return { status: answer.status, data };
}

function say(text) { element("message").textContent = text; }

function showFaults(errors) {
  const list = element("faults");
  list.replaceChildren();
  for (const fault of errors || []) {
    let where = "";
    if (fault.item !== undefined) where = "text " + fault.item;
    if (fault.line !== undefined) where = "line " + fault.line;
    if (fault.column !== undefined) where += (where ? ", " : "") + "column " + fault.column;
    list.append(make("li", (where ? where + ": " : "") + fault.message));
  }
}

function chosenKind() { return document.querySelector("input[name=kind]:checked").value; }

function showKind() {
  const series = chosenKind() === "series";
  element("texts-part").hidden = series;
  element("series-part").hidden = !series;
}

async function print(event) {
  event.preventDefault();
  showFaults([]);
  const job = { printer: element("printer").value, name: element("name").value };
  const copies = Number(element("copies").value);
  job.copies = Number.isInteger(copies) ? copies : element("copies").value;
  if (chosenKind() === "series") {
    job.series = { from: element("from").value, to: element("to").value };
  } else {
    job.texts = element("texts").value.split(/\r?\n/).filter((line) => line !== "");
  }
  say("Sending…");
  try {
    const answer = await api("POST", "/api/jobs", JSON.stringify(job));
    if (answer.status === 201) {
      say("Job " + answer.data.id + " accepted: " + answer.data.labels + (answer.data.labels === 1 ? " label" : " labels"));
      refresh();
    } else {
      say("Not printed.");
      showFaults(answer.data && answer.data.errors);
    }
  } catch (error) {
    say("Not printed: " + error.message);
  }
}

async function cancel(id) {
  try {
    const answer = await api("DELETE", "/api/jobs/" + encodeURIComponent(id));
    if (answer.status !== 202) say("Job " + id + " was not cancelled: it has finished.");
    refresh();
  } catch (error) {
    say(error.message);
  }
}

function showPrinters(printers) {
  const select = element("printer");
  const chosen = select.value;
  const names = printers.map((p) => p.name);
  if (names.join("\n") !== Array.from(select.options, (o) => o.value).join("\n")) {
    select.replaceChildren(...printers.map((p) => {
      const option = make("option", p.name);
      option.value = p.name;
      return option;
    }));
    if (names.includes(chosen)) select.value = chosen;
  }
  const list = element("printers");
  list.replaceChildren(...printers.map((p) => {
    const item = make("li");
    item.dataset.printer = p.name;
    item.append(make("strong", p.name), " (" + p.kind + ", " + p.stock + "): ");
    item.append(make("span", p.ready ? "ready" : "not ready" + (p.reason ? ": " + p.reason : ""),
                     p.ready ? "ready state" : "not-ready state"));
    if (p.queued) item.append(", " + p.queued + (p.queued === 1 ? " job waiting" : " jobs waiting"));
    return item;
  }));
}

const FINISHED = ["printed", "given-up", "cancelled"];

function showJobs(jobs) {
  const body = element("jobs").tBodies[0];
  const focused = document.activeElement && document.activeElement.dataset.cancel;
  body.replaceChildren(...jobs.map((job) => {
    const row = make("tr");
    row.dataset.job = job.id;
    row.append(make("td", job.id), make("td", job.name, "name"));
    const state = make("td", job.state, "state");
    row.append(state, make("td", job.printed + " of " + job.total, "count"));
    const action = make("td");
    if (!FINISHED.includes(job.state)) {
      const button = make("button", "Cancel", "cancel");
      button.type = "button";
      button.dataset.cancel = job.id;
      button.setAttribute("aria-label", "Cancel job " + job.id);
      button.addEventListener("click", () => cancel(job.id));
      action.append(button);
    }
    row.append(action);
    if (job.reason) {
      const reason = make("tr");
      const cell = make("td", job.reason, "reason");
      cell.colSpan = 5;
      reason.append(cell);
      return [row, reason];
    }
    return [row];
  }).flat());
  // A refresh keeps the keyboard where it was.
  if (focused) {
    const again = body.querySelector("button[data-cancel='" + CSS.escape(focused) + "']");
    if (again) again.focus();
  }
}

let refreshing = false;
// What is shown, so that only a change is drawn (and announced) again.
const shown = { printers: "", jobs: "" };
async function refresh() {
  if (refreshing) return;
  refreshing = true;
  try {
    const printers = await api("GET", "/api/printers");
    if (printers.status === 200 && JSON.stringify(printers.data) !== shown.printers) {
      shown.printers = JSON.stringify(printers.data);
      showPrinters(printers.data);
    }
    const jobs = await api("GET", "/api/jobs");
    if (jobs.status === 200 && JSON.stringify(jobs.data) !== shown.jobs) {
      shown.jobs = JSON.stringify(jobs.data);
      showJobs(jobs.data);
    }
  } catch (error) {
    // Shown where it matters: the token form, or the next print.
  } finally {
    refreshing = false;
  }
}

document.addEventListener("DOMContentLoaded", () => {
  element("job-form").addEventListener("submit", print);
  for (const radio of document.querySelectorAll("input[name=kind]")) radio.addEventListener("change", showKind);
  element("token-form").addEventListener("submit", (event) => {
    event.preventDefault();
    token = element("token").value.trim();
    sessionStorage.setItem(TOKEN_KEY, token);
    element("token").value = "";
    element("token-section").hidden = true;
    say("");
    refresh();
  });
  showKind();
  refresh();
  setInterval(refresh, POLL_MS);
});
