// The controller's own web console in a real browser: Debian's chromium,
// driven by playwright-core, against the real program (`castellan -console`
// on a fresh data root, its administration server on 127.0.0.1 and a free
// port), started and stopped by the role
// ProgrammeCastellanConsoleWeb.DISABLED_ServeurPourNavigateur of
// tests_controller, which ends the program with SIGTERM and reports its
// exit status. The page must load from the program's resources with no
// script error and no failed request, its grouped files under their
// versioned prefixes, and show the login form with the controller's texts.
// Once the base is set up through the SOAP port with zeep (the first super
// administrator, its hosting-console access, users, one named like HTML),
// the form logs in: the users show in name order, every name as text; a
// wrong password shows the refusal and no list; the session is in no
// cookie, storage or URL, and is refused once logged out. In debug mode (a
// second program) the page comes from the development project, compiled by
// the real TypeScript compiler, and the browser test harness page
// "/testsmocha" runs the console modules' own tests. Requests to any other
// host than 127.0.0.1 are refused.
//
//   node --test tests/navigateur/console_controleur.test.mjs
//   (QL_TESTS_CONTROLLER: the path of tests_controller)
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const { chromium } = await import('playwright-core').catch((erreur) => {
  throw new Error(`playwright-core is missing: run "npm ci" at the source root (${erreur.message})`);
});

const kDelaiAttente = 60000;
const kArgumentsChromium = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking'];
const kRacine = '/kx/administration/controleur';
// The super administrator and the users the setup creates, one with a name
// that looks like HTML.
const kLogin = 'premier.admin';
const kMotDePasse = 'Console-Essai-2026!';
const kNoms = ['Zola', 'Martin', '<img src=x onerror=window.__x=1>'];
const kIdentificationImpossible = "Les données renseignées n'ont pas permis de vous identifier.";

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

// The file's zeep calls, made by one python (appels_zeep_controleur.py
// --plusieurs) that imports zeep once for all of them: demander(line)
// resolves with the answer to one "<client> <JSON>" line, rejects once the
// python ended or after kDelaiAttente without an answer.
class PythonZeep {
  constructor() {
    const script = join(process.env.QL_RACINE_SOURCES ?? '.', 'tests/fixtures/web/soap/appels_zeep_controleur.py');
    this.python = spawn('/usr/bin/python3', [script, '--plusieurs'], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.attentes = [];
    this.fini = false;
    createInterface({ input: this.python.stdout }).on('line', (ligne) => this.attentes.shift()?.resoudre(ligne));
    this.python.once('exit', (code) => {
      this.fini = true;
      for (const attente of this.attentes.splice(0)) attente.rejeter(new Error(`the zeep python ended (${code})`));
    });
  }

  demander(ligne) {
    if (this.fini) return Promise.reject(new Error('the zeep python ended'));
    return new Promise((resoudre, rejeter) => {
      const delai = setTimeout(() => rejeter(new Error(`the zeep python did not answer ${ligne}`)), kDelaiAttente);
      const fin = (suite) => (valeur) => {
        clearTimeout(delai);
        suite(valeur);
      };
      this.attentes.push({ resoudre: fin(resoudre), rejeter: fin(rejeter) });
      this.python.stdin.write(`${ligne}\n`);
    });
  }

  async stop() {
    this.python.stdin.end();
    if (!this.fini) await new Promise((resoudre) => this.python.once('exit', resoudre));
  }
}

let pythonZeep;
// The shared python's client of each console's port, by its base URL: the
// port's WSDL is read once per program.
const clientsZeep = new Map();

let navigateur;

before(async () => {
  pythonZeep = new PythonZeep();
  navigateur = await chromium.launch({ executablePath: '/usr/bin/chromium', args: kArgumentsChromium });
});

after(async () => {
  if (navigateur) await navigateur.close();
  if (pythonZeep) await pythonZeep.stop();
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

// Opens the console's page at base on page: answered 200, its login form
// shown, without script error or failed request.
async function ouvrirFormulaireConnexion(page, suivi, base) {
  const reponse = await page.goto(`${base}index.html`, { waitUntil: 'load', timeout: kDelaiAttente });
  assert.equal(reponse.status(), 200);
  await page.waitForSelector('#formulaireConnexion', { timeout: kDelaiAttente });
  assert.deepEqual(suivi.erreurs, []);
  assert.deepEqual(suivi.echecs, []);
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

// One "<client> <JSON>" line to the shared python: its answer's text.
async function demanderZeep(client, demande) {
  const reponse = await pythonZeep.demander(`${client} ${JSON.stringify(demande)}`);
  assert.ok(reponse.startsWith(`${client} `), reponse);
  return reponse.slice(`${client} `.length);
}

// The calls of the port made by zeep (Debian's python3) from its WSDL, in
// order, under a session when named, by the shared python's client of
// base's port: each call's result.
async function appelsZeep(base, session, appels) {
  if (!clientsZeep.has(base)) {
    const client = clientsZeep.size + 1;
    assert.equal(await demanderZeep(client, { ouvrir: `${base}GestionUtilisateurs.wsdl`, source: null }), 'PRET');
    clientsZeep.set(base, client);
  }
  const client = clientsZeep.get(base);
  const retours = [];
  for (const [op, args] of appels) {
    const reponse = JSON.parse(await demanderZeep(client, session ? { op, args, session } : { op, args }));
    assert.ok('retour' in reponse, JSON.stringify(reponse));
    retours.push(reponse.retour);
  }
  return retours;
}

// The base set up as a new user would: the first super administrator, its
// hosting-console access, then the users, under its session.
async function installerBase(base) {
  const [necessaire, premiere] = await appelsZeep(base, null, [
    ['NecessiteCreationPremierSuperAdministrateur', {}],
    ['CreerSessionPourCreationPremierSuperAdministrateur', {}],
  ]);
  assert.equal(necessaire, true);
  const [session] = await appelsZeep(base, premiere.IdSession, [
    ['CreerPremierSuperAdministrateur', { ANom: 'Admin', APrenom: 'Premier', ALogin: kLogin, AMotDePasse: kMotDePasse }],
  ]);
  await appelsZeep(base, session.IdSession, [
    ['ModifierAutorisationAccesConsoleHebergement', { AIdentUtilisateur: session.IdentUtilisateur, AAutoriser: true }],
    ...kNoms.map((nom, numero) =>
      ['CreerUtilisateur', { AIDConnexion: `utilisateur${numero}`, ANom: nom, APrenom: `Prenom${numero}`, AFonctions: null }]),
    ['FermerSessionConsoleHebergement', { AIdSession: session.IdSession }],
  ]);
}

// A SOAP call of the port from outside the page, under a session.
async function appelerSoap(base, operation, session) {
  const reponse = await fetch(`${base}GestionUtilisateurs`, {
    method: 'POST',
    headers: {
      'Content-Type': `application/soap+xml; charset=utf-8; action="urn:SvcAdminControleur-PortGestionUtilisateurs#${operation}"`,
      'X-IdSessionAdministrateur': session,
    },
    body: '<e:Envelope xmlns:e="http://www.w3.org/2003/05/soap-envelope" ' +
      `xmlns:s="https://services.castellan.invalid/administration/soap"><e:Body><s:${operation}/></e:Body></e:Envelope>`,
  });
  return reponse.text();
}

// Logs in with the form, checks the list, where the session is kept, then
// logs out; a wrong password shows the refusal and no list. The list's
// screenshot is kept under the build tree.
async function verifierConnexionEtListe(base, nomCapture) {
  const { page, suivi } = await nouvellePage();
  const sessions = [];
  page.on('response', async (reponse) => {
    if (reponse.request().method() !== 'POST') return;
    const texte = await reponse.text().catch(() => '');
    for (const trouve of texte.matchAll(/IdSession>([^<]+)</g)) sessions.push(trouve[1]);
  });
  try {
    await page.goto(`${base}index.html`, { waitUntil: 'load', timeout: kDelaiAttente });
    await page.fill('#saisieLogin', kLogin);
    await page.fill('#saisieMotDePasse', 'mauvais-mot-de-passe');
    await page.click('#boutonConnexion');
    await page.waitForSelector('#alerteConsole:not([hidden])', { timeout: kDelaiAttente });
    assert.ok((await page.textContent('#alerteConsole')).startsWith(kIdentificationImpossible));
    assert.equal(await page.$('#tableUtilisateurs'), null);

    await page.fill('#saisieLogin', kLogin);
    await page.fill('#saisieMotDePasse', kMotDePasse);
    await page.click('#boutonConnexion');
    await page.waitForSelector('#tableUtilisateurs', { timeout: kDelaiAttente });
    const tableau = await page.evaluate(() => ({
      titres: Array.from(document.querySelectorAll('#tableUtilisateurs th')).map((th) => th.textContent),
      noms: Array.from(document.querySelectorAll('#tableUtilisateurs tbody tr')).map((tr) => tr.cells[1].textContent),
      images: document.querySelectorAll('#tableUtilisateurs img').length,
      injecte: window.__x,
      alerteCachee: document.getElementById('alerteConsole').hidden,
    }));
    assert.equal(tableau.titres.length, 11);
    assert.equal(tableau.titres[0], 'Id. connexion');
    assert.equal(tableau.titres[1], 'Nom');
    // Every user, the base's own supervisor among them, in name order.
    assert.deepEqual(tableau.noms, [...tableau.noms].sort(new Intl.Collator('fr', { sensitivity: 'base' }).compare));
    for (const nom of ['Admin', ...kNoms]) assert.ok(tableau.noms.includes(nom), `${nom} in ${tableau.noms}`);
    assert.equal(tableau.images, 0);
    assert.equal(tableau.injecte, undefined);
    assert.equal(tableau.alerteCachee, true);
    const dossier = process.env.QL_DOSSIER_CAPTURES ?? tmpdir();
    mkdirSync(dossier, { recursive: true });
    await page.screenshot({ path: join(dossier, `${nomCapture}.png`), fullPage: true });

    // The session: in memory only.
    assert.equal(sessions.length, 1, sessions.join(' '));
    const [session] = sessions;
    const stockage = await page.evaluate(() => JSON.stringify([{ ...localStorage }, { ...sessionStorage }]));
    const cookies = JSON.stringify(await page.context().cookies());
    for (const lieu of [stockage, cookies, page.url(), ...suivi.reponses]) assert.ok(!lieu.includes(session), lieu);
    assert.ok(!(await appelerSoap(base, 'GetListeUtilisateurs', session)).includes('Fault>'));

    await page.click('#boutonDeconnexion');
    await page.waitForSelector('#formulaireConnexion:not([hidden])', { timeout: kDelaiAttente });
    await page.waitForFunction(() => !document.getElementById('tableUtilisateurs'), null, { timeout: kDelaiAttente });
    let refus = '';
    for (let essai = 0; essai < 100 && !refus.includes('Fault>'); ++essai) {
      refus = await appelerSoap(base, 'GetListeUtilisateurs', session);
      if (!refus.includes('Fault>')) await new Promise((r) => setTimeout(r, 100));
    }
    assert.ok(refus.includes('Fault>'), refus);
    assert.deepEqual(suivi.erreurs, []);
  } finally {
    await page.close();
  }
}

describe('the console from the program\'s resources', () => {
  const base = programmeDeLaSuite(false);

  test('the page loads its grouped files and shows the login form', async () => {
    const { page, suivi } = await nouvellePage();
    try {
      await ouvrirFormulaireConnexion(page, suivi, base());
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

  test('a super administrator logs in, sees the users in name order as text, and logs out', async () => {
    await installerBase(base());
    await verifierConnexionEtListe(base(), 'console-liste-utilisateurs');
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
      await ouvrirFormulaireConnexion(page, suivi, base());
      assert.equal(await page.evaluate(() => window.QL.estDebug), true);
    } finally {
      await page.close();
    }
  });

  test('the same login and list from the development project', async () => {
    await installerBase(base());
    await verifierConnexionEtListe(base(), 'console-liste-utilisateurs-debug');
  });
});
