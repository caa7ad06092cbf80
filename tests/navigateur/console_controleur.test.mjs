// The controller's own web console in a real browser: Debian's chromium,
// driven by playwright-core, against the real program (`castellan -console`
// on a fresh data root, its administration server on 127.0.0.1 and a free
// port), started and stopped by the role
// ProgrammeCastellanConsoleWeb.DISABLED_ServeurPourNavigateur of
// tests_controller, which ends the program with SIGTERM and reports its
// exit status. The page must load from the program's resources with no
// script error and no failed request, its grouped files under their
// versioned prefixes, and show the login form with the controller's texts.
// In debug mode (a second program) the browser test harness page
// "/testsmocha" runs the console modules' own tests from the development
// project, compiled by the real TypeScript compiler. Requests to any other
// host than 127.0.0.1 are refused.
//
//   node --test tests/navigateur/console_controleur.test.mjs
//   (QL_TESTS_CONTROLLER: the path of tests_controller)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const { chromium } = await import('playwright-core').catch((erreur) => {
  throw new Error(`playwright-core is missing: run "npm ci" at the source root (${erreur.message})`);
});

const kDelaiAttente = 60000;
const kArgumentsChromium = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking'];
const kRacine = '/kx/administration/controleur';

// The program behind its role: start() resolves with the console's base
// URL; stop() closes the role's input and resolves with the program's exit
// status.
class ProgrammeConsole {
  constructor(debug) {
    const programme = process.env.QL_TESTS_CONTROLLER;
    assert.ok(programme, 'QL_TESTS_CONTROLLER names the test program running the controller');
    this.role = spawn(programme, [
      '--gtest_filter=ProgrammeCastellanConsoleWeb.DISABLED_ServeurPourNavigateur',
      '--gtest_also_run_disabled_tests',
    ], { stdio: ['pipe', 'pipe', 'inherit'], env: { ...process.env, QL_CONSOLE_DEBUG: debug ? '1' : '0' } });
    this.lignes = createInterface({ input: this.role.stdout });
    this.fin = new Promise((resoudre) => {
      this.lignes.on('line', (ligne) => {
        if (ligne.startsWith('@@fin ')) resoudre(Number(ligne.slice(6)));
      });
      this.role.once('exit', () => resoudre(undefined));
    });
  }

  start() {
    return new Promise((resoudre, rejeter) => {
      const delai = setTimeout(() => rejeter(new Error('the program did not announce its port')), 3 * kDelaiAttente);
      this.role.once('exit', (code) => rejeter(new Error(`the role ended (${code}) before announcing its port`)));
      this.lignes.on('line', (ligne) => {
        if (!ligne.startsWith('@@') || ligne.startsWith('@@fin')) return;
        clearTimeout(delai);
        resoudre(`http://127.0.0.1:${Number(ligne.slice(2))}${kRacine}/`);
      });
    });
  }

  async stop() {
    this.role.stdin.end();
    const code = await this.fin;
    await new Promise((resoudre) => (this.role.exitCode !== null ? resoudre() : this.role.once('exit', resoudre)));
    return code;
  }
}

let navigateur;

before(async () => {
  navigateur = await chromium.launch({ executablePath: '/usr/bin/chromium', args: kArgumentsChromium });
});

after(async () => {
  if (navigateur) await navigateur.close();
});

// A fresh page that reaches only 127.0.0.1, noting script errors, failed
// requests and the answers it got.
async function nouvellePage() {
  const page = await navigateur.newPage();
  const suivi = { erreurs: [], echecs: [], reponses: [] };
  await page.route('**/*', (route) =>
    new URL(route.request().url()).hostname === '127.0.0.1' ? route.continue() : route.abort());
  page.on('pageerror', (erreur) => suivi.erreurs.push(erreur.message));
  page.on('requestfailed', (requete) => suivi.echecs.push(`${requete.url()} ${requete.failure()?.errorText}`));
  page.on('response', (reponse) => {
    suivi.reponses.push(reponse.url());
    if (reponse.status() >= 400) suivi.echecs.push(`${reponse.url()} ${reponse.status()}`);
  });
  return { page, suivi };
}

// The program of a suite, started before its tests and stopped after them
// (status 0 expected); base() gives the console's URL.
function programmeDeLaSuite(debug) {
  let programme;
  let url;
  before(async () => {
    programme = new ProgrammeConsole(debug);
    url = await programme.start();
  });
  after(async () => {
    if (programme) assert.equal(await programme.stop(), 0, 'the program ends with status 0 on SIGTERM');
  });
  return () => url;
}

describe('the console from the program\'s resources', () => {
  const base = programmeDeLaSuite(false);

  test('the page loads its grouped files and shows the login form', async () => {
    const { page, suivi } = await nouvellePage();
    try {
      const reponse = await page.goto(`${base()}index.html`, { waitUntil: 'load', timeout: kDelaiAttente });
      assert.equal(reponse.status(), 200);
      await page.waitForSelector('#formulaireConnexion', { timeout: kDelaiAttente });
      assert.deepEqual(suivi.erreurs, []);
      assert.deepEqual(suivi.echecs, []);
      for (const fichier of ['administrationcontroleur.js', 'traductions.js']) {
        const motif = new RegExp(`${kRacine}/E_0_C_[0-9A-F]+_L_1036/${fichier.replace('.', '\\.')}$`);
        assert.ok(suivi.reponses.some((url) => motif.test(new URL(url).pathname)), `${fichier} in ${suivi.reponses}`);
      }
      const formulaire = await page.evaluate(() => ({
        libelles: Array.from(document.querySelectorAll('#formulaireConnexion label')).map((l) => l.textContent),
        bouton: document.getElementById('boutonConnexion').textContent,
        motDePasse: document.getElementById('saisieMotDePasse').type,
        alerteCachee: document.getElementById('alerteConsole').hidden,
      }));
      assert.deepEqual(formulaire, {
        libelles: ['Identifiant de connexion', 'Saisie du mot de passe'],
        bouton: 'Se connecter',
        motDePasse: 'password',
        alerteCachee: true,
      });
    } finally {
      await page.close();
    }
  });
});

describe('the console in debug mode', () => {
  const base = programmeDeLaSuite(true);

  for (const [chemin, description] of [
    ['testsmocha?off=1', 'as written'],
    ['TestsMocha', 'obfuscated by the server'],
    ['mobile.testsmocha?off=1', 'in mobile layout'],
  ]) {
    test(`the unit-test page runs the console modules' own tests, ${description}`, async () => {
      const { page, suivi } = await nouvellePage();
      try {
        const reponse = await page.goto(`${base()}${chemin}`, { waitUntil: 'load', timeout: kDelaiAttente });
        assert.equal(reponse.status(), 200);
        assert.equal(await page.evaluate(() => window.QL && window.QL.estTestMocha), true);
        const resultats = await page.evaluate(() => window.QL.requerir('TestsClient').Lancer());
        assert.ok(resultats.length > 0);
        assert.deepEqual(resultats.filter((r) => !r.Reussi), []);
        assert.deepEqual(suivi.erreurs, []);
        assert.deepEqual(suivi.echecs, []);
      } finally {
        await page.close();
      }
    });
  }

  test('the page comes from the development project and shows the login form', async () => {
    const { page, suivi } = await nouvellePage();
    try {
      const reponse = await page.goto(`${base()}index.html`, { waitUntil: 'load', timeout: kDelaiAttente });
      assert.equal(reponse.status(), 200);
      await page.waitForSelector('#formulaireConnexion', { timeout: kDelaiAttente });
      assert.deepEqual(suivi.erreurs, []);
      assert.deepEqual(suivi.echecs, []);
      assert.equal(await page.evaluate(() => window.QL.estDebug), true);
    } finally {
      await page.close();
    }
  });
});
