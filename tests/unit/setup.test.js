"use strict";
// tools/setup.sh on a machine without node: a scratch copy of the script run against fake
// apt-get, dpkg-query, id, sudo, node and npm, with nothing else on PATH.
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawnSync } = require("node:child_process");

const ROOT = path.join(__dirname, "../..");

function script(file, body) {
  fs.writeFileSync(file, "#!/bin/bash\n" + body + "\n", { mode: 0o755 });
}

// A scratch repository and a bin folder holding only the tools the script may use.
function machine({ uid = 0, sudo = false, installed = [], nodeMajor = null, aptFails = false, stampFresh = false }) {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), "vl-setup-"));
  const repo = path.join(base, "repo");
  const bin = path.join(base, "bin");
  const log = path.join(base, "log");
  fs.mkdirSync(path.join(repo, "tools"), { recursive: true });
  fs.mkdirSync(bin);
  fs.copyFileSync(path.join(ROOT, "tools/setup.sh"), path.join(repo, "tools/setup.sh"));
  fs.writeFileSync(path.join(repo, "tools/debian-packages.txt"), "# comment\ncmake\nlibfoo-dev  # the library\n\n");
  fs.writeFileSync(path.join(repo, "package-lock.json"), "{}");
  if (stampFresh) {
    fs.mkdirSync(path.join(repo, "node_modules"));
    fs.writeFileSync(path.join(repo, "node_modules/.package-lock.json"), "{}");
    const later = new Date(Date.now() + 60000);
    fs.utimesSync(path.join(repo, "node_modules/.package-lock.json"), later, later);
  }
  fs.writeFileSync(log, "");
  for (const tool of ["dirname", "grep", "env", "cat"]) {
    const real = ["/usr/bin/" + tool, "/bin/" + tool].find((p) => fs.existsSync(p));
    fs.symlinkSync(real, path.join(bin, tool));
  }
  const nodeScript = (major) =>
    `[ "$1" = -p ] && { echo ${major}; exit 0; }; [ "$1" = --version ] && { echo v${major}.0.0; exit 0; }; echo "node $*" >> "${log}"`;
  script(path.join(bin, "dpkg-query"), `for p in ${installed.join(" ")}; do [ "$p" = "\${@: -1}" ] && { echo "install ok installed"; exit 0; }; done; exit 1`);
  script(path.join(bin, "id"), `echo ${uid}`);
  script(path.join(bin, "apt-get"), [
    `echo "apt-get $* [DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-unset}]" >> "${log}"`,
    `echo "Reading package lists... (apt says)"`,
    aptFails ? `echo "E: Unable to locate package libfoo-dev" >&2; exit 100` : "",
    // Installing nodejs brings node 18 and npm, as Debian 12 does.
    `if [[ " $* " == *" nodejs "* ]]; then`,
    `  printf '%s\\n' '#!/bin/bash' '${nodeScript(18)}' > "${bin}/node"; /bin/chmod +x "${bin}/node"`,
    `  printf '%s\\n' '#!/bin/bash' 'echo "npm $*" >> "${log}"' > "${bin}/npm"; /bin/chmod +x "${bin}/npm"`,
    `fi`,
  ].join("\n"));
  if (sudo) {
    // Like sudo with env_reset: the caller's environment does not come along.
    script(path.join(bin, "sudo"), `echo "sudo $*" >> "${log}"; exec /usr/bin/env -i PATH="$PATH" "$@"`);
  }
  if (nodeMajor !== null) {
    script(path.join(bin, "node"), nodeScript(nodeMajor));
    script(path.join(bin, "npm"), `echo "npm $*" >> "${log}"`);
  }
  const run = () => {
    const r = spawnSync("/bin/bash", [path.join(repo, "tools/setup.sh")], {
      env: { PATH: bin, HOME: base, DEBIAN_FRONTEND: "" },
      encoding: "utf8",
    });
    const lines = fs.readFileSync(log, "utf8").split("\n").filter(Boolean);
    fs.rmSync(base, { recursive: true, force: true });
    return { status: r.status, out: r.stdout, err: r.stderr, lines };
  };
  return { run };
}

test("setup.sh installs Debian packages, Node and npm packages as the machine needs", () => {
  const install = "apt-get install -y --no-install-recommends";
  const cases = [
    {
      name: "root, no node: packages and nodejs with npm, non-interactive, then npm ci",
      machine: {},
      status: 0,
      lines: [
        "apt-get update [DEBIAN_FRONTEND=noninteractive]",
        `${install} cmake libfoo-dev nodejs npm [DEBIAN_FRONTEND=noninteractive]`,
        "npm ci --no-audit --no-fund --loglevel=error",
      ],
    },
    {
      name: "a user with sudo: the setting reaches apt through sudo's reset environment",
      machine: { uid: 1000, sudo: true, installed: ["cmake"] },
      status: 0,
      lines: [
        "sudo env DEBIAN_FRONTEND=noninteractive apt-get update",
        "apt-get update [DEBIAN_FRONTEND=noninteractive]",
        `sudo env DEBIAN_FRONTEND=noninteractive ${install} libfoo-dev nodejs npm`,
        `${install} libfoo-dev nodejs npm [DEBIAN_FRONTEND=noninteractive]`,
        "npm ci --no-audit --no-fund --loglevel=error",
      ],
    },
    {
      name: "a user without sudo: a clear message and no apt",
      machine: { uid: 1000 },
      status: 1,
      lines: [],
      err: /sudo is not installed; run 'make' as root, or install sudo first/,
    },
    {
      name: "node too old: Debian's nodejs and npm",
      machine: { installed: ["cmake", "libfoo-dev"], nodeMajor: 16 },
      status: 0,
      lines: [
        "apt-get update [DEBIAN_FRONTEND=noninteractive]",
        `${install} nodejs npm [DEBIAN_FRONTEND=noninteractive]`,
        "npm ci --no-audit --no-fund --loglevel=error",
      ],
    },
    {
      name: "everything there and npm packages current: nothing to do",
      machine: { installed: ["cmake", "libfoo-dev"], nodeMajor: 20, stampFresh: true },
      status: 0,
      lines: [],
    },
    {
      name: "apt fails: its error is shown and set-up stops",
      machine: { aptFails: true },
      status: 100,
      lines: ["apt-get update [DEBIAN_FRONTEND=noninteractive]"],
      err: /E: Unable to locate package libfoo-dev/,
    },
  ];
  for (const c of cases) {
    const r = machine(c.machine).run();
    assert.equal(r.status, c.status, c.name + "\n" + r.err);
    assert.deepEqual(r.lines, c.lines, c.name);
    if (c.err) assert.match(r.err, c.err, c.name);
    // apt's own output is not thrown away.
    if (r.lines.some((l) => l.startsWith("apt-get"))) assert.match(r.out, /Reading package lists\.\.\. \(apt says\)/, c.name);
  }
});
