// TOPICPOP C:\HELP on the processor DOSBox-X is told to be: before a 386 it
// prints one line and ends with status 1, nothing installed; on a 386 it
// installs, into the upper memory that DOSBox-X gives DOS. REPORT.COM, run
// before and after it, records what it left.
//
// usage: node processor_test.js CPUTYPE refused|installed --com TOPICPOP.COM --report REPORT.COM
"use strict";

const fs = require("fs");
const {runDosboxX} = require("./dosboxx");

const REFUSAL = "TopicPop needs a 386 or later.";

// One record of REPORT.COM, as programs/report.S lays it out; the vectors
// are those that TOPICPOP takes over.
const RECORD_BYTES = 4026;
const VECTORS = [0x09, 0x10, 0x13, 0x1c, 0x28];
function parseRecord(data, offset) {
    const word = (at) => data.readUInt16LE(offset + at);
    const vectors = {};
    VECTORS.forEach((vector, i) => {
        vectors[vector] = {offset: word(4 + 4 * i), segment: word(6 + 4 * i)};
    });
    const rows = [];
    for (let row = 0; row < 25; ++row) {
        let text = "";
        for (let column = 0; column < 80; ++column) text += String.fromCharCode(data[offset + 26 + (row * 80 + column) * 2]);
        rows.push(text.trimEnd());
    }
    return {status: word(0) & 0xff, endedBy: word(0) >> 8, segment: word(2), vectors, rows};
}

function hex(value) {
    return value.toString(16).toUpperCase().padStart(4, "0") + "h";
}

function vectorText(v) {
    return `${hex(v.segment)}:${hex(v.offset)}`;
}

// The faults found, none when all is well.
function check(expectation, before, after) {
    const faults = [];
    const shown = after.rows.filter((row) => row !== "");
    if (expectation === "refused") {
        if (JSON.stringify(shown) !== JSON.stringify([REFUSAL]))
            faults.push(`the screen shows ${JSON.stringify(shown)}, not only ${JSON.stringify(REFUSAL)}`);
        if (after.status !== 1 || after.endedBy !== 0)
            faults.push(`ended with status ${after.status}, ended by ${after.endedBy} (3 is kept resident), not a plain status 1`);
        for (const vector of VECTORS) {
            if (vectorText(after.vectors[vector]) !== vectorText(before.vectors[vector]))
                faults.push(`vector ${hex(vector)} went from ${vectorText(before.vectors[vector])} to ${vectorText(after.vectors[vector])}`);
        }
        if (after.segment !== before.segment)
            faults.push(`the next program loads at ${hex(after.segment)}, not at ${hex(before.segment)}: memory was kept`);
    } else {
        // The copy in upper memory, where the line behind the sign-on says,
        // and conventional memory as before: the process ended plainly.
        const copy = after.vectors[VECTORS[0]].segment;
        if (!shown.some((row) => row.startsWith(" TopicPop,")))
            faults.push(`no sign-on on the screen: ${JSON.stringify(shown)}`);
        const where = `TopicPop is resident in upper memory at segment ${hex(copy)}.`;
        if (shown[shown.length - 1] !== where)
            faults.push(`the last line is ${JSON.stringify(shown[shown.length - 1])}, not ${JSON.stringify(where)}`);
        if (after.status !== 0 || after.endedBy !== 0)
            faults.push(`ended with status ${after.status}, ended by ${after.endedBy} (3 is kept resident), not a plain status 0`);
        if (copy < 0xa000)
            faults.push(`the copy is at ${hex(copy)}, not in upper memory`);
        for (const vector of VECTORS) {
            if (after.vectors[vector].segment !== copy)
                faults.push(`vector ${hex(vector)} is ${vectorText(after.vectors[vector])}, not in the copy's segment ${hex(copy)}`);
        }
        if (after.segment !== before.segment)
            faults.push(`the next program loads at ${hex(after.segment)}, not at ${hex(before.segment)}: conventional memory was kept`);
    }
    return faults;
}

async function main() {
    const args = process.argv.slice(2);
    const option = (name) => {
        const at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.length) throw new Error(`${name} is missing`);
        return args[at + 1];
    };
    const [cputype, expectation] = args;
    if (!["refused", "installed"].includes(expectation)) throw new Error(`usage: ${process.argv[1]} CPUTYPE refused|installed --com FILE --report FILE`);
    const files = {"TOPICPOP.COM": fs.readFileSync(option("--com")), "REPORT.COM": fs.readFileSync(option("--report"))};
    const read = await runDosboxX({cputype, files, autoexec: ["REPORT", "TOPICPOP C:\\HELP", "REPORT"], results: ["REPORT.BIN"]});
    const data = read["REPORT.BIN"];
    if (data === null || data.length !== 2 * RECORD_BYTES)
        throw new Error(`REPORT.BIN holds ${data === null ? "nothing" : data.length + " bytes"}, not two records`);
    const before = parseRecord(data, 0);
    const after = parseRecord(data, RECORD_BYTES);
    console.log(`cputype ${cputype}: status ${after.status}, ended by ${after.endedBy}, next program at ${hex(after.segment)} ` +
                `(before ${hex(before.segment)}); the screen:\n${after.rows.filter((row) => row !== "").join("\n")}`);
    const faults = check(expectation, before, after);
    for (const fault of faults) console.log(`FAIL: ${fault}`);
    return faults.length === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
    console.log(`FAIL: ${error.message}`);
    process.exit(1);
});
