// Calls of the controller's SOAP services from the console: SOAP 1.2
// envelopes posted to "<service>" beside the page, with the Content-Type
// "application/soap+xml; charset=utf-8; action=..." and, once logged in, the
// session in the header "X-IdSessionAdministrateur" (never in a cookie, a
// storage or a URL). Answers and faults are read with DOMParser; a fault's
// text becomes the message of an ErreurSoap. Parameter values are written
// as XML text, escaped.
// (The services' namespace and action prefix are the controller's,
// generated from its source.)
import { EspaceDeNomsServices, PrefixeActionServices } from "ConstantesSoap";

export const kEspaceDeNomsSoap12 = "http://www.w3.org/2003/05/soap-envelope";
export const kEspaceDeNomsServices = EspaceDeNomsServices;
export const kPrefixeActionServices = PrefixeActionServices;
export const kEnteteSession = "X-IdSessionAdministrateur";

export class ErreurSoap extends Error {
  constructor(AMessage: string) {
    super(AMessage);
    this.name = "ErreurSoap";
  }
}

// A parameter: a text, a list of values written as "item" children, or
// nothing (nil).
export type TValeurSoap = string | number | boolean | Array<string | number> | null;

export function EchapperXml(ATexte: string): string {
  return ATexte.replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;")
    .replace(/'/g, "&apos;");
}

function Valeur(AValeur: TValeurSoap): string {
  if (AValeur === null) return "";
  if (Array.isArray(AValeur)) return AValeur.map((v) => `<s:item>${EchapperXml(String(v))}</s:item>`).join("");
  return EchapperXml(String(AValeur));
}

// The envelope of an operation with its parameters in order.
export function Enveloppe(AOperation: string, AParametres: Array<[string, TValeurSoap]> = []): string {
  let corps = "";
  for (const [nom, valeur] of AParametres) {
    corps += valeur === null ? `<s:${nom} xsi:nil="true"/>` : `<s:${nom}>${Valeur(valeur)}</s:${nom}>`;
  }
  return (
    '<?xml version="1.0" encoding="utf-8"?>' +
    `<e:Envelope xmlns:e="${kEspaceDeNomsSoap12}" xmlns:s="${kEspaceDeNomsServices}"` +
    ' xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">' +
    `<e:Body><s:${AOperation}>${corps}</s:${AOperation}></e:Body></e:Envelope>`
  );
}

// The elements of that local name under ARacine, in document order.
export function Elements(ARacine: Document | Element, ANomLocal: string): Element[] {
  return Array.from(ARacine.getElementsByTagNameNS("*", ANomLocal));
}

// The text of the first element of that local name under ARacine; "" when
// none.
export function TexteElement(ARacine: Document | Element, ANomLocal: string): string {
  const element = Elements(ARacine, ANomLocal)[0];
  return element ? element.textContent ?? "" : "";
}

// The answer's document, or the fault's text raised as an ErreurSoap.
export function LireReponse(ATexte: string): Document {
  const document = new DOMParser().parseFromString(ATexte, "application/xml");
  if (document.getElementsByTagName("parsererror").length > 0) throw new ErreurSoap("Réponse illisible du serveur.");
  const faute = document.getElementsByTagNameNS(kEspaceDeNomsSoap12, "Fault")[0];
  if (faute) {
    const raison = Elements(faute, "Text")[0] ?? Elements(faute, "Reason")[0];
    throw new ErreurSoap((raison?.textContent ?? "").trim() || "Erreur du serveur.");
  }
  return document;
}

// Calls the operation of the port (the service's endpoint beside the page)
// and answers its document; raises ErreurSoap on a fault.
export async function Appeler(
  APort: string,
  AOperation: string,
  AParametres: Array<[string, TValeurSoap]> = [],
  ASession?: string,
): Promise<Document> {
  const entetes: Record<string, string> = {
    "Content-Type": `application/soap+xml; charset=utf-8; action="${kPrefixeActionServices}-Port${APort}#${AOperation}"`,
  };
  if (ASession) entetes[kEnteteSession] = ASession;
  const reponse = await fetch(new URL(APort, document.baseURI).toString(), {
    method: "POST",
    headers: entetes,
    body: Enveloppe(AOperation, AParametres),
    credentials: "omit",
    cache: "no-store",
  });
  return LireReponse(await reponse.text());
}
