// Runs DOS programs in DOSBox-X under Node (the npm package `emulators`), on
// whichever processor DOSBox-X is told to be, and gives back the files they
// wrote.
"use strict";

const path = require("path");

// Every wait is for an event; this is how long before giving up on one.
const PATIENCE_MS = 20000;

// The autoexec's last line prints this; its echo is off, so only the
// printing shows on DOSBox-X's console.
const END_OF_RUN = "end-of-run";

function loadEmulators() {
    try {
        require("emulators");
    } catch (error) {
        throw new Error(`the npm package emulators is missing: run npm ci in ${__dirname} (scripts/test.sh does)`);
    }
    const emulators = globalThis.emulators;
    emulators.pathPrefix = path.join(path.dirname(require.resolve("emulators")), "/");
    return emulators;
}

// A dosbox.conf that mounts the emulator's own folder as C: and runs the
// autoexec lines there. The normal core is the one that can be an 8086.
function dosboxConf(cputype, autoexec) {
    return ["[cpu]", "core=normal", `cputype=${cputype}`,
            "[autoexec]", "@echo off", "mount c .", "c:", ...autoexec, `echo ${END_OF_RUN}`, ""].join("\n");
}

// files: {name: Buffer} put on C:; autoexec: lines run there; results: the
// names of the files to read back from C: once the last line has run, each
// null when the run left none.
async function runDosboxX({cputype, files, autoexec, results}) {
    const emulators = loadEmulators();
    // Copied: a Buffer may be a view into a larger pool, which the emulator
    // would take whole.
    const init = [dosboxConf(cputype, autoexec),
                  ...Object.entries(files).map(([name, contents]) => ({path: name, contents: new Uint8Array(contents)}))];
    const ci = await emulators.dosboxXNode(init);
    let shown = "";
    try {
        await new Promise((resolve, reject) => {
            const timer = setTimeout(async () => {
                const running = await Promise.resolve(ci.getRunningProgram()).catch(() => null);
                reject(new Error(`DOSBox-X (cputype ${cputype}) did not reach the autoexec's end in ${PATIENCE_MS / 1000} s; ` +
                                 `running: ${running || "nothing"}; its console:\n${shown}`));
            }, PATIENCE_MS);
            ci.events().onStdout((text) => {
                shown += text;
                // Without the terminal codes that the console text may carry.
                if (shown.replace(/\x1b\[[0-9;]*[A-Za-z]/g, "").split(/\r?\n/).includes(END_OF_RUN)) {
                    clearTimeout(timer);
                    resolve();
                }
            });
        });
        const read = {};
        for (const name of results)
            read[name] = await ci.fsReadFile(name).then((data) => Buffer.from(data), () => null);
        return read;
    } finally {
        await ci.exit();
    }
}

module.exports = {runDosboxX};
