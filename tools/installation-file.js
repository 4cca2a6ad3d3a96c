// Sets values in the controller's installation file (configs/installation.json
// under a system root) for the simulated board, keeping every other value:
//
//   INSTALLATION_SET='{...}' INSTALLATION_DEFAULTS='{...}' node tools/installation-file.js FILE
//
// INSTALLATION_SET's values replace the file's; INSTALLATION_DEFAULTS' fill
// only a value the file lacks or holds empty, so what a user put there stays.
// The values come through the environment, not the command line, since some
// are secrets. The file is written as the program writes it (sorted keys,
// four-space indent), to a private temporary file beside it named as the
// program's own unfinished writes, then renamed into place. A missing or
// damaged file is started afresh: the program fills in its other defaults.
"use strict";
const fs = require("fs");
const path = require("path");
const crypto = require("crypto");

const file = process.argv[2];
if (!file) {
  console.error("usage: node installation-file.js FILE");
  process.exit(2);
}

function objectFrom(text) {
  const value = JSON.parse(text || "{}");
  return value !== null && typeof value === "object" && !Array.isArray(value) ? value : null;
}

let installation = {};
try {
  installation = objectFrom(fs.readFileSync(file, "utf8")) || {};
} catch (e) {
  // missing or damaged
}
for (const [key, value] of Object.entries(objectFrom(process.env.INSTALLATION_DEFAULTS) || {})) {
  if (typeof installation[key] !== "string" || installation[key] === "") installation[key] = value;
}
Object.assign(installation, objectFrom(process.env.INSTALLATION_SET) || {});

const sorted = Object.fromEntries(Object.keys(installation).sort().map((key) => [key, installation[key]]));
fs.mkdirSync(path.dirname(file), { recursive: true });
const temporary = path.join(path.dirname(file), `.installation.json.unfinished-${crypto.randomBytes(6).toString("hex")}`);
fs.writeFileSync(temporary, JSON.stringify(sorted, null, 4), { mode: 0o600, flag: "wx" });
fs.renameSync(temporary, file);
