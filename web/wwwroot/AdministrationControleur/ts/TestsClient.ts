// The console modules' own tests, run in the browser by the unit-test
// harness page ("/testsmocha"): Lancer() answers each check with its name,
// its verdict and what it found.
import { CreerAjout, TObjetTraductions, Valeur } from "ObjetTraduction";
import { DesoffusquerOctets, LoginHexa, MotDePasseHexa, OffusquerOctets, TexteDeHexa } from "Offuscation";
import { Enveloppe, ErreurSoap, LireReponse, TexteElement } from "OutilsSoap";
import { LireInfosUtilisateurs, TrierUtilisateurs } from "PageAdministrationControleur";

export interface TResultatTest {
  Nom: string;
  Reussi: boolean;
  Detail: string;
}

type TCas = [string, () => void];

function Verifier(ACondition: boolean, ADetail: string): void {
  if (!ACondition) throw new Error(ADetail);
}

function Egal<T>(AObtenu: T, AAttendu: T, AQuoi: string): void {
  const obtenu = JSON.stringify(AObtenu);
  const attendu = JSON.stringify(AAttendu);
  Verifier(obtenu === attendu, `${AQuoi}: ${obtenu} au lieu de ${attendu}`);
}

function Leve(AAction: () => void): string {
  try {
    AAction();
  } catch (e) {
    return e instanceof Error ? e.message : String(e);
  }
  return "";
}

const kTextes = ["", "admin", "  Élodie.Dupré  ", "пароль", "密码🔑", "0123456789ABCDEF", "a<b>&\"'"];

const kCas: TCas[] = [
  [
    "a text's hexadecimal form reads back trimmed, a login's mode 1, a password's 0",
    () => {
      for (const texte of kTextes) {
        const login = LoginHexa(texte);
        const motDePasse = MotDePasseHexa(texte);
        Verifier(/^[0-9A-F]*01000000$/.test(login), `login ${texte}: ${login}`);
        Verifier(/^[0-9A-F]*00000000$/.test(motDePasse), `mot de passe ${texte}: ${motDePasse}`);
        Egal(TexteDeHexa(login), texte.trim(), "login relu");
        Egal(TexteDeHexa(motDePasse), texte.trim(), "mot de passe relu");
      }
    },
  ],
  [
    "blocks are the salt and the padded bytes: 20 for nothing, 36 for 16 bytes",
    () => {
      Egal(LoginHexa("").length, 48, "vide");
      Egal(OffusquerOctets(new Uint8Array(15)).length, 20, "15 octets");
      Egal(OffusquerOctets(new Uint8Array(16)).length, 36, "16 octets");
      const sel = new Uint8Array([1, 2, 3, 4]);
      Egal(Array.from(OffusquerOctets(new Uint8Array([65]), sel).subarray(0, 4)), [1, 2, 3, 4], "sel en tête");
      Verifier(LoginHexa("x") !== LoginHexa("x"), "deux sels tirés égaux");
    },
  ],
  [
    "a damaged block does not read",
    () => {
      const bloc = OffusquerOctets(new TextEncoder().encode("secret"));
      Egal(DesoffusquerOctets(bloc.subarray(0, 19)), null, "longueur");
      Egal(DesoffusquerOctets(new Uint8Array(4)), null, "sel seul");
      const abime = bloc.slice();
      abime[abime.length - 1] ^= 0xff;
      Egal(DesoffusquerOctets(abime), null, "remplissage");
      Egal(TexteDeHexa("zz00000000"), null, "chiffres");
      Egal(TexteDeHexa("0000000"), null, "trop court");
    },
  ],
  [
    "the adder nests dotted names, makes arrays of repeated names and calls modules",
    () => {
      const racine = Object.create(null) as TObjetTraductions;
      const a = CreerAjout(racine);
      a("connexion.SeConnecter", "Se connecter");
      a("liste.libelle.1", "Nom");
      a("repete", "un");
      a("repete", "deux", 1);
      a("repete", "trois");
      a("$Date", (b: string) => {
        a(`${b}.mois`, ["janvier", "février"]);
        a(`${b}.WAI`, (c: string) => a(`${c}.Selec`, "Sélection"));
      });
      a("__proto__.pollue", "oui");
      Egal(Valeur(racine, "connexion.SeConnecter"), "Se connecter", "imbriqué");
      Egal(Valeur(racine, "liste.libelle.1"), "Nom", "chiffre");
      Egal(Valeur(racine, "repete"), ["un", "deux", "trois"], "répété");
      Egal(Valeur(racine, "$Date.mois"), ["janvier", "février"], "tableau");
      Egal(Valeur(racine, "$Date.WAI.Selec"), "Sélection", "module imbriqué");
      Egal(Valeur(racine, "__proto__.pollue"), "oui", "nom réservé gardé");
      Egal(({} as Record<string, unknown>)["pollue"], undefined, "prototype intact");
      Egal(Valeur(racine, "absent.x"), undefined, "absent");
    },
  ],
  [
    "an envelope escapes its values and reads back through the parser",
    () => {
      const enveloppe = Enveloppe("Op", [
        ["ATexte", "<img src=x onerror=window.__x=1>&'\""],
        ["AListe", [3, 1]],
        ["ARien", null],
      ]);
      const document = LireReponse(enveloppe);
      Egal(TexteElement(document, "ATexte"), "<img src=x onerror=window.__x=1>&'\"", "texte");
      Egal(TexteElement(document, "AListe"), "31", "liste");
      Egal(document.getElementsByTagName("img").length, 0, "aucun élément img");
    },
  ],
  [
    "a fault's text and an unreadable answer raise",
    () => {
      const faute =
        '<e:Envelope xmlns:e="http://www.w3.org/2003/05/soap-envelope"><e:Body><e:Fault><e:Code><e:Value>' +
        "e:Receiver</e:Value></e:Code><e:Reason><e:Text xml:lang=\"fr\">Les données renseignées n'ont pas permis " +
        "de vous identifier.</e:Text></e:Reason></e:Fault></e:Body></e:Envelope>";
      Egal(Leve(() => LireReponse(faute)), "Les données renseignées n'ont pas permis de vous identifier.", "faute");
      Verifier(Leve(() => LireReponse("<a>")) !== "", "réponse illisible acceptée");
      Verifier(new ErreurSoap("x") instanceof Error, "ErreurSoap");
    },
  ],
  [
    "users are read from their records and listed in name order",
    () => {
      const item = (login: string, nom: string, prenom: string) =>
        `<s:item><s:IDConnexion>${login}</s:IDConnexion><s:Nom>${nom}</s:Nom><s:Prenom>${prenom}</s:Prenom>` +
        "<s:EstSuperAdministrateur>true</s:EstSuperAdministrateur></s:item>";
      const reponse =
        '<e:Envelope xmlns:e="http://www.w3.org/2003/05/soap-envelope" xmlns:s="urn:x"><e:Body><s:R><s:return>' +
        item("z", "Zola", "Émile") +
        item("e", "élan", "B") +
        item("a", "Élan", "A") +
        item("h", "&lt;b&gt;", "") +
        "</s:return></s:R></e:Body></e:Envelope>";
      const infos = TrierUtilisateurs(LireInfosUtilisateurs(LireReponse(reponse)));
      Egal(
        infos.map((i) => i.IDConnexion),
        ["h", "a", "e", "z"],
        "ordre",
      );
      Egal(infos[0].Nom, "<b>", "texte brut");
      Verifier(infos[0].EstSuperAdministrateur, "statut");
    },
  ],
];

export function Lancer(): TResultatTest[] {
  return kCas.map(([nom, cas]) => {
    try {
      cas();
      return { Nom: nom, Reussi: true, Detail: "" };
    } catch (e) {
      return { Nom: nom, Reussi: false, Detail: e instanceof Error ? e.message : String(e) };
    }
  });
}
