// The console page: a login form, then the list of the base's users with a
// logout button. The login sends the hexadecimal credentials to
// VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur; the
// session it answers is kept in this module's memory only and sent in the
// session header of the next calls (GetListeUtilisateurs, then
// GetInfosUtilisateurs), until FermerSessionConsoleHebergement. A fault's
// text shows in the alert element. Every text from the server is inserted
// as text, never as HTML.
import { Texte } from "ObjetTraduction";
import { LoginHexa, MotDePasseHexa } from "Offuscation";
import { Appeler, Elements, ErreurSoap, TexteElement } from "OutilsSoap";

const kPort = "GestionUtilisateurs";
// The columns of the list, captions "listeUtilisateurs.libelle.<n>".
const kPremiereColonne = 1;
const kDerniereColonne = 11;

export interface TInfosUtilisateurPage {
  IDConnexion: string;
  Nom: string;
  Prenom: string;
  Civilite: string;
  EstSuperAdministrateur: boolean;
  AdminPotentiel: boolean;
  MDPTemporaire: boolean;
  Email: string;
  IndicatifTelFixe: string;
  TelFixe: string;
  IndicatifTelPortable: string;
  TelPortable: string;
}

let FSession: string | null = null;

function Creer<K extends keyof HTMLElementTagNameMap>(
  ANom: K,
  AParent: HTMLElement | null,
  ATexte?: string,
): HTMLElementTagNameMap[K] {
  const element = document.createElement(ANom);
  if (ATexte !== undefined) element.textContent = ATexte;
  if (AParent) AParent.appendChild(element);
  return element;
}

function Racine(): HTMLElement {
  const existant = document.getElementById("div");
  if (existant) return existant;
  return Creer("div", document.body);
}

function Alerte(): HTMLElement {
  return document.getElementById("alerteConsole") as HTMLElement;
}

function AfficherAlerte(AMessage: string): void {
  const alerte = Alerte();
  alerte.textContent = AMessage;
  alerte.hidden = AMessage === "";
}

function Booleen(AElement: Element, ANom: string): boolean {
  return TexteElement(AElement, ANom).trim() === "true";
}

// The user records of an answer of GetInfosUtilisateurs.
export function LireInfosUtilisateurs(ADocument: Document): TInfosUtilisateurPage[] {
  const infos: TInfosUtilisateurPage[] = [];
  for (const element of Elements(ADocument, "item")) {
    if (Elements(element, "IDConnexion").length === 0) continue;
    infos.push({
      IDConnexion: TexteElement(element, "IDConnexion"),
      Nom: TexteElement(element, "Nom"),
      Prenom: TexteElement(element, "Prenom"),
      Civilite: TexteElement(element, "Civilite"),
      EstSuperAdministrateur: Booleen(element, "EstSuperAdministrateur"),
      AdminPotentiel: Booleen(element, "AdminPotentiel"),
      MDPTemporaire: Booleen(element, "MDPTemporaire"),
      Email: TexteElement(element, "Email"),
      IndicatifTelFixe: TexteElement(element, "IndicatifTelFixe"),
      TelFixe: TexteElement(element, "TelFixe"),
      IndicatifTelPortable: TexteElement(element, "IndicatifTelPortable"),
      TelPortable: TexteElement(element, "TelPortable"),
    });
  }
  return infos;
}

// The texts of a user's cells, columns 1 to 11.
export function CellulesUtilisateur(AInfos: TInfosUtilisateurPage): string[] {
  const statut = AInfos.EstSuperAdministrateur ? "SA" : AInfos.AdminPotentiel ? "A" : "";
  return [
    AInfos.IDConnexion,
    AInfos.Nom,
    AInfos.Prenom,
    AInfos.Civilite,
    statut,
    AInfos.MDPTemporaire ? "*" : "",
    AInfos.Email,
    AInfos.IndicatifTelFixe,
    AInfos.TelFixe,
    AInfos.IndicatifTelPortable,
    AInfos.TelPortable,
  ];
}

// The users in name order, then first name, then login.
export function TrierUtilisateurs(AInfos: TInfosUtilisateurPage[]): TInfosUtilisateurPage[] {
  const comparer = new Intl.Collator("fr", { sensitivity: "base" }).compare;
  return [...AInfos].sort(
    (a, b) => comparer(a.Nom, b.Nom) || comparer(a.Prenom, b.Prenom) || comparer(a.IDConnexion, b.IDConnexion),
  );
}

function AfficherListe(AInfos: TInfosUtilisateurPage[]): void {
  const zone = document.getElementById("listeConsole") as HTMLElement;
  zone.replaceChildren();
  const table = Creer("table", zone);
  table.id = "tableUtilisateurs";
  const entete = Creer("tr", Creer("thead", table));
  for (let colonne = kPremiereColonne; colonne <= kDerniereColonne; colonne++)
    Creer("th", entete, Texte(`listeUtilisateurs.libelle.${colonne}`, String(colonne)));
  const corps = Creer("tbody", table);
  for (const infos of TrierUtilisateurs(AInfos)) {
    const ligne = Creer("tr", corps);
    for (const cellule of CellulesUtilisateur(infos)) Creer("td", ligne, cellule);
  }
  const deconnexion = Creer("button", zone, Texte("connexion.Deconnecter", "Déconnecter"));
  deconnexion.type = "button";
  deconnexion.id = "boutonDeconnexion";
  deconnexion.addEventListener("click", () => void Deconnecter());
}

async function ChargerListe(): Promise<void> {
  const session = FSession ?? "";
  const liste = await Appeler(kPort, "GetListeUtilisateurs", [], session);
  const idents = Elements(liste, "item").map((e) => (e.textContent ?? "").trim());
  const infos = await Appeler(kPort, "GetInfosUtilisateurs", [["AIdentsUtilisateur", idents]], session);
  AfficherListe(LireInfosUtilisateurs(infos));
}

async function SeConnecter(ALogin: string, AMotDePasse: string): Promise<void> {
  AfficherAlerte("");
  (document.getElementById("listeConsole") as HTMLElement).replaceChildren();
  try {
    const reponse = await Appeler(kPort, "VerifierAccesUrlConsoleHebergementEtCreerSessionPourAdministrateur", [
      ["ALoginChiffre", LoginHexa(ALogin)],
      ["AMotDePasseChiffre", MotDePasseHexa(AMotDePasse)],
    ]);
    const session = TexteElement(reponse, "IdSession").trim();
    if (!session) throw new ErreurSoap("Session refusée.");
    FSession = session;
    (document.getElementById("formulaireConnexion") as HTMLElement).hidden = true;
    await ChargerListe();
  } catch (e) {
    AfficherAlerte(e instanceof Error ? e.message : String(e));
  }
}

async function Deconnecter(): Promise<void> {
  const session = FSession;
  FSession = null;
  (document.getElementById("listeConsole") as HTMLElement).replaceChildren();
  (document.getElementById("formulaireConnexion") as HTMLElement).hidden = false;
  if (!session) return;
  try {
    await Appeler(kPort, "FermerSessionConsoleHebergement", [["AIdSession", session]], session);
  } catch (e) {
    AfficherAlerte(e instanceof Error ? e.message : String(e));
  }
}

function ConstruireFormulaire(AParent: HTMLElement): void {
  const formulaire = Creer("form", AParent);
  formulaire.id = "formulaireConnexion";
  formulaire.autocomplete = "off";
  const libelleLogin = Creer("label", formulaire, Texte("affectationProfils.IDConnexion", "Identifiant"));
  libelleLogin.htmlFor = "saisieLogin";
  const login = Creer("input", formulaire);
  login.id = "saisieLogin";
  login.type = "text";
  const libelleMotDePasse = Creer("label", formulaire, Texte("saisieMDP.SaisieDuMotDePasse", "Mot de passe"));
  libelleMotDePasse.htmlFor = "saisieMotDePasse";
  const motDePasse = Creer("input", formulaire);
  motDePasse.id = "saisieMotDePasse";
  motDePasse.type = "password";
  const bouton = Creer("button", formulaire, Texte("connexion.SeConnecter", "Se connecter"));
  bouton.type = "submit";
  bouton.id = "boutonConnexion";
  formulaire.addEventListener("submit", (evenement) => {
    evenement.preventDefault();
    const valeurMotDePasse = motDePasse.value;
    motDePasse.value = "";
    void SeConnecter(login.value, valeurMotDePasse);
  });
}

// The page's start (Main): the form, the alert and the list's place.
export function Demarrer(_AParametres: Record<string, unknown>): void {
  const racine = Racine();
  racine.classList.add("ConsoleControleur");
  racine.replaceChildren();
  ConstruireFormulaire(racine);
  const alerte = Creer("div", racine);
  alerte.id = "alerteConsole";
  alerte.className = "Alerte";
  alerte.setAttribute("role", "alert");
  alerte.hidden = true;
  const liste = Creer("div", racine);
  liste.id = "listeConsole";
}
