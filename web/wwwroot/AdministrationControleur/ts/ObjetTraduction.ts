// The console's texts: the module "traductions" calls the adder of this module
// once per text, and the texts are then read by their dotted names.
//
// The adder's contract: a(name, value, acceptsArray). A function value is
// called at once with the name (a module's texts then land under "$" and
// its name); a dotted name creates the nested objects along its path; a name
// given a second time turns its value into an array and appends the new
// value; the third argument only marks the development build. Objects have
// no prototype, so no name reaches Object.prototype.
import * as traductions from "traductions";

export type TValeurTraduction = string | TValeurTraduction[] | TObjetTraductions;
export interface TObjetTraductions {
  [nom: string]: TValeurTraduction;
}

function NouvelObjet(): TObjetTraductions {
  return Object.create(null) as TObjetTraductions;
}

function EstObjet(AValeur: TValeurTraduction | undefined): AValeur is TObjetTraductions {
  return typeof AValeur === "object" && AValeur !== null && !Array.isArray(AValeur);
}

function Possede(AObjet: TObjetTraductions, ANom: string): boolean {
  return Object.prototype.hasOwnProperty.call(AObjet, ANom);
}

// The adder filling ARacine.
export function CreerAjout(ARacine: TObjetTraductions): (nom: string, valeur: unknown, accepteTableau?: unknown) => void {
  const ajouter = (ANom: string, AValeur: unknown): void => {
    if (typeof AValeur === "function") {
      (AValeur as (b: string) => void)(ANom);
      return;
    }
    const parties = String(ANom).split(".");
    let objet = ARacine;
    for (let i = 0; i < parties.length - 1; i++) {
      const partie = parties[i];
      const existant = Possede(objet, partie) ? objet[partie] : undefined;
      if (EstObjet(existant)) {
        objet = existant;
      } else {
        const nouveau = NouvelObjet();
        objet[partie] = nouveau;
        objet = nouveau;
      }
    }
    const dernier = parties[parties.length - 1];
    const valeur: TValeurTraduction = Array.isArray(AValeur) ? AValeur.map((e) => String(e)) : String(AValeur);
    if (!Possede(objet, dernier)) {
      objet[dernier] = valeur;
      return;
    }
    const existant = objet[dernier];
    objet[dernier] = Array.isArray(existant) ? [...existant, valeur] : [existant, valeur];
  };
  return ajouter;
}

let FTraductions: TObjetTraductions | null = null;

// The texts of the page, read once.
export function Traductions(): TObjetTraductions {
  if (!FTraductions) {
    const racine = NouvelObjet();
    traductions.trad(CreerAjout(racine));
    FTraductions = racine;
  }
  return FTraductions;
}

// The value of a dotted name in AObjet; undefined when none.
export function Valeur(AObjet: TObjetTraductions, ANom: string): TValeurTraduction | undefined {
  let valeur: TValeurTraduction | undefined = AObjet;
  for (const partie of ANom.split(".")) {
    if (!EstObjet(valeur) || !Possede(valeur, partie)) return undefined;
    valeur = valeur[partie];
  }
  return valeur;
}

// The text of a dotted name, ADefaut when the page has none.
export function Texte(ANom: string, ADefaut = ""): string {
  const valeur = Valeur(Traductions(), ANom);
  return typeof valeur === "string" ? valeur : ADefaut;
}

// The texts of a translation module by its name ("$" + name).
export function Module(ANom: string): TObjetTraductions | undefined {
  const valeur = Valeur(Traductions(), "$" + ANom);
  return EstObjet(valeur) ? valeur : undefined;
}
