// quenlar-ctl openrgb-server driven by a client this project did not write: the openrgb-sdk
// package from the npm registry, on the virtual keyboard.
//
//   node openrgb_client_test.js QUENLAR_CTL
//
// Starts the server on a free port with a fresh state file, data folder and report trace, then:
// a second server on the same keyboard (refused), the controller list and data, every mode, a stream of 100 per-LED frames (the keyboard ends
// with the last one, read back with `quenlar-ctl dump --json`; the trace shows one custom-layer
// write per merged frame), SaveMode into keymap.bin, the profile requests, a second client at the
// same time, and a malformed packet on a raw socket, which ends only that connection.
// Every wait has a deadline. Exits 0 when everything held, 1 with the first failure.
'use strict';

const { Client } = require('openrgb-sdk');
const assert = require('node:assert/strict');
const { spawn, execFile } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const ctl = process.argv[2];
if (!ctl) {
    console.error('usage: node openrgb_client_test.js QUENLAR_CTL');
    process.exit(2);
}

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quenlar-openrgb-'));
const stateFile = path.join(folder, 'keyboard.state');
const dataDir = path.join(folder, 'data');
const traceFile = path.join(folder, 'trace.txt');
const common = [`--device=virtual:${stateFile}`, `--data-dir=${dataDir}`];

// The first of `promise` or a failure naming what was waited for.
function within(ms, what, promise) {
    let timer;
    const deadline = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`waited ${ms} ms for ${what}`)), ms);
    });
    return Promise.race([promise, deadline]).finally(() => clearTimeout(timer));
}

// Tests `check` (async) every 100 ms until it returns true, for at most `ms`.
async function pollUntil(ms, what, check) {
    const end = Date.now() + ms;
    for (;;) {
        if (await check())
            return;
        if (Date.now() > end)
            throw new Error(`waited ${ms} ms for ${what}`);
        await new Promise(r => setTimeout(r, 100));
    }
}

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

function runCtl(args) {
    return within(60000, `quenlar-ctl ${args.join(' ')}`, new Promise((resolve, reject) => {
        execFile(ctl, [...common, ...args], { maxBuffer: 64 * 1024 * 1024 }, (error, stdout, stderr) => {
            if (error)
                reject(new Error(`quenlar-ctl ${args.join(' ')} failed: ${stderr}`));
            else
                resolve(stdout);
        });
    }));
}

async function keyboardNow() {
    return JSON.parse(await runCtl(['dump', '--json']));
}

// The cells (0, blue, green, red as hex) of custom layer `layer` (0..4) in a dump.
function layerCells(dump, layer) {
    const hex = dump.customLayers.slice(layer * 1024, (layer + 1) * 1024);
    const cells = [];
    for (let i = 0; i < hex.length; i += 8)
        cells.push(hex.slice(i, i + 8));
    return cells;
}

function cellOf(colour) {
    const two = n => n.toString(16).toUpperCase().padStart(2, '0');
    return '00' + two(colour.blue) + two(colour.green) + two(colour.red);
}

// The report trace's custom-layer writes and other section writes (feature reports whose command
// byte is a write: custom layer 0x12, key matrix 0x0D, macro slot 0x11, ...).
function traceWrites() {
    const lines = fs.existsSync(traceFile) ? fs.readFileSync(traceFile, 'utf8').split('\n') : [];
    const writes = { layer: 0, others: 0, opened: 0 };
    for (const line of lines) {
        const m = line.match(/> feature 00 ([0-9A-F]{2}) ([0-9A-F]{2})/);
        if (!m)
            continue;
        const code = parseInt(m[1], 16);
        if (code === 0x08 && m[2] === '01')
            writes.opened++; // the first lighting command, which opens every write
        else if (code === 0x12)
            writes.layer++;
        else if (code === 0x0D || code === 0x0E || code === 0x11 || code === 0x14)
            writes.others++;
    }
    return writes;
}

function startServer(port) {
    const server = spawn(ctl, [...common, `--trace=${traceFile}`, 'openrgb-server', `--port=${port}`],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    server.output = '';
    server.errors = '';
    server.stdout.on('data', d => { server.output += d; });
    server.stderr.on('data', d => { server.errors += d; });
    server.ended = new Promise(resolve => server.on('exit', code => resolve(code)));
    return server;
}

async function connect(name, port) {
    const client = new Client(name, port, '127.0.0.1');
    await within(5000, `${name} to connect`, client.connect(3000));
    return client;
}

async function main() {
    const port = await freePort();
    const server = startServer(port);
    try {
        await pollUntil(20000, 'the server to say it serves', async () => server.output.includes('OpenRGB SDK server on'));
        const client = await connect('quenlar-e2e', port);
        assert.equal(client.protocolVersion, 4, 'the protocol is the lower of the client\'s 5 and the server\'s 4');

        // One server per keyboard: a second one on the same keyboard refuses to start.
        const rival = spawn(ctl, [...common, 'openrgb-server', `--port=${await freePort()}`],
                            { stdio: ['ignore', 'pipe', 'pipe'] });
        let rivalErrors = '';
        rival.stderr.on('data', d => { rivalErrors += d; });
        const rivalEnded = new Promise(resolve => rival.on('exit', code => resolve(code)));
        assert.equal(await within(20000, 'the second server to refuse', rivalEnded), 1);
        assert.match(rivalErrors, /serves this keyboard already/);

        // The controller list and its data.
        assert.equal(await within(5000, 'the controller count', client.getControllerCount()), 1);
        const device = await within(5000, 'the controller data', client.getControllerData(0));
        assert.equal(device.type, 5, 'a keyboard');
        assert.equal(device.name, 'Quenlar Keyboard');
        assert.equal(device.vendor, 'Quenlar');
        assert.equal(device.location, 'virtual');
        assert.equal(device.modes[0].name, 'Direct');
        assert.equal(device.modes.length, 19, 'Direct and the eighteen effects');
        assert.equal(device.zones.length, 1);
        assert.equal(device.zones[0].matrix.height, 6);
        assert.equal(device.leds[0].name, 'Key: Esc');
        assert.equal(device.colors.length, device.leds.length);
        const ledCount = device.leds.length;
        const placed = device.zones[0].matrix.keys.flat().filter(k => k !== undefined);
        assert.equal(new Set(placed).size, ledCount, 'every LED has one place in the matrix');

        // Every mode, each read back as the active one.
        for (const mode of device.modes) {
            await within(5000, `mode ${mode.name}`, client.updateMode(0, mode.id));
            const now = await within(5000, 'the controller data', client.getControllerData(0));
            assert.equal(now.activeMode, mode.id, `mode ${mode.name} is active`);
        }
        // Wave with its own speed and direction, then the keyboard holds it.
        await client.updateMode(0, { name: 'Wave', speed: 7, brightness: 30, direction: 2 });
        await pollUntil(30000, 'the keyboard to show Wave', async () => {
            const k = await keyboardNow();
            return k.lightEffect === 3 && k.lightSpeed === 7 && k.lightBrightness === 30 && k.lightDirection === 3;
        });

        // 100 per-LED frames as fast as the client sends them, after Direct.
        client.setCustomMode(0);
        await pollUntil(30000, 'the keyboard to show Direct', async () => (await keyboardNow()).lightEffect === 55);
        const before = traceWrites();
        const frames = 100;
        let last;
        for (let frame = 1; frame <= frames; frame++) {
            last = Array.from({ length: ledCount }, (_, led) => ({ red: led, green: 100, blue: frame }));
            client.updateLeds(0, last);
        }
        const shown = await within(5000, 'the controller data', client.getControllerData(0));
        assert.equal(shown.activeMode, 0, 'Direct');
        assert.deepEqual(shown.colors, last, 'the clients see the last frame at once');
        const wanted = last.map(cellOf);
        await pollUntil(30000, 'the keyboard to hold the last frame', async () => {
            const k = await keyboardNow();
            const cells = new Set(layerCells(k, 4));
            return wanted.every(cell => cells.has(cell));
        });
        const after = traceWrites();
        const layerWrites = after.layer - before.layer;
        assert.ok(layerWrites >= 1 && layerWrites <= frames, `custom-layer writes: ${layerWrites}`);
        assert.equal(after.others, before.others, 'no section but the custom layer was written');
        assert.equal(after.opened - before.opened, layerWrites, 'each write sends the layer once');
        console.log(`${frames} frames sent, ${layerWrites} custom-layer writes (${(frames / layerWrites).toFixed(1)} frames merged per write)`);

        // SaveMode keeps the configuration in keymap.bin.
        await client.saveMode(0, { name: 'Breathing', speed: 4, brightness: 25 });
        const keymap = path.join(dataDir, 'keymap.bin');
        await pollUntil(30000, 'keymap.bin to hold Breathing', async () =>
            fs.existsSync(keymap) && fs.readFileSync(keymap)[7450] === 2 && fs.readFileSync(keymap)[7452] === 25);

        // Profiles: save two, list, load one, delete the other (the store keeps at least one).
        client.saveProfile('OpenRGB');
        client.saveProfile('Spare');
        assert.deepEqual(await within(10000, 'the profile list', client.getProfileList()), ['OpenRGB', 'Spare']);
        await client.updateMode(0, 'Static');
        client.loadProfile('OpenRGB');
        await within(10000, 'the profile list', client.getProfileList());
        await pollUntil(30000, 'the keyboard to show the loaded profile (Breathing)', async () =>
            (await keyboardNow()).lightEffect === 2);
        client.deleteProfile('Spare');
        assert.deepEqual(await within(10000, 'the profile list', client.getProfileList()), ['OpenRGB']);

        // A second client at the same time sees the same controller and changes it.
        const second = await connect('quenlar-e2e-second', port);
        const seen = await within(5000, 'the second client\'s controller data', second.getControllerData(0));
        assert.equal(seen.name, 'Quenlar Keyboard');
        second.updateSingleLed(0, 0, { red: 1, green: 2, blue: 3 });
        await pollUntil(5000, 'the first client to see the second one\'s LED', async () =>
            (await client.getControllerData(0)).colors[0].blue === 3);

        // A malformed packet on a raw socket ends that connection only; the others go on.
        const raw = net.connect(port, '127.0.0.1');
        await within(5000, 'the raw socket to connect', new Promise((resolve, reject) => {
            raw.once('connect', resolve);
            raw.once('error', reject);
        }));
        const closed = new Promise(resolve => raw.once('close', resolve));
        raw.write(Buffer.from('XRGB\0\0\0\0\0\0\0\0\0\0\0\0', 'binary'));
        await within(5000, 'the server to close the malformed connection', closed);
        assert.match(server.errors, /does not start with ORGB; connection closed/);
        assert.equal(await within(5000, 'the controller count after the bad client', client.getControllerCount()), 1);
        assert.equal(await within(5000, 'the second client\'s count', second.getControllerCount()), 1);

        client.disconnect();
        second.disconnect();
        server.kill('SIGTERM');
        assert.equal(await within(10000, 'the server to stop', server.ended), 0);
        console.log('openrgb-sdk client test passed');
    } catch (error) {
        server.kill('SIGKILL');
        console.error(`FAILED: ${error.message}\nserver output:\n${server.output}\nserver errors:\n${server.errors}`);
        process.exitCode = 1;
    } finally {
        fs.rmSync(folder, { recursive: true, force: true });
    }
}

main().then(() => process.exit(process.exitCode ?? 0));
