// The obfuscated forms of logins and passwords the SOAP services read: the
// clear text's UTF-8 bytes, padded to a multiple of 16 (each padding byte the
// padding's count, 1 to 16), combined with the keystream seeded by a 4-byte
// salt put in front; in hexadecimal (two upper-case digits a byte) followed
// by the comparison mode's code in 8 digits, least significant byte first
// (a login "01000000", ignoring case; a password "00000000", exact). The
// keystream is the controller's (framework/texte/Type_ValeursOffusquees.cpp),
// its constants generated from that source. Salts come from
// crypto.getRandomValues.
import { EtatInitialFlux, TailleBloc, TailleSel, TailleTableMelange } from "ConstantesOffuscation";

export const kCodeModeLogin = 1;
export const kCodeModeMotDePasse = 0;

// The keystream generator: four 16-bit words A, B, C, D and two counters.
class TGenerateurFlux {
  private readonly FMots: number[];
  private readonly FCompteurs = [0, 1];
  private readonly FTable: number[] = [];

  constructor(AGraine: Uint8Array) {
    this.FMots = [...EtatInitialFlux];
    for (const octet of AGraine) {
      this.FMots[0] = (octet + this.Etape(0, 2, 0)) & 0xffff;
      this.FMots[1] = (octet + this.Etape(0, 3, 0)) & 0xffff;
      this.FMots[2] = (octet + this.Etape(1, 2, 0)) & 0xffff;
      this.FMots[3] = (octet + this.Etape(1, 3, 0)) & 0xffff;
    }
    for (let i = 0; i < TailleTableMelange; i++) this.FTable.push(this.Etape(0, 2, 0));
  }

  // x, y <- y, the swapped bytes of x + y + c; c grows by one (16 bits).
  private Etape(AX: number, AY: number, ACompteur: number): number {
    const somme = (this.FMots[AX] + this.FMots[AY] + this.FCompteurs[ACompteur]) & 0xffff;
    this.FCompteurs[ACompteur] = (this.FCompteurs[ACompteur] + 1) & 0xffff;
    this.FMots[AX] = this.FMots[AY];
    this.FMots[AY] = ((somme << 8) | (somme >>> 8)) & 0xffff;
    return this.FMots[AY];
  }

  MotSuivant(): number {
    const indice = this.Etape(1, 3, 1) % TailleTableMelange;
    const mot = this.FTable[indice];
    this.FTable[indice] = this.Etape(0, 2, 0);
    return mot;
  }
}

// The keystream of ALongueur bytes for the seed.
export function GenererFluxOffuscation(AGraine: Uint8Array, ALongueur: number): Uint8Array {
  const flux = new Uint8Array(Math.max(0, ALongueur));
  const generateur = new TGenerateurFlux(AGraine);
  for (let i = 0; i < flux.length; i += 2) {
    const mot = generateur.MotSuivant();
    flux[i] = mot & 0xff;
    if (i + 1 < flux.length) flux[i + 1] = mot >>> 8;
  }
  return flux;
}

function AppliquerFlux(ABloc: Uint8Array): void {
  const flux = GenererFluxOffuscation(ABloc.subarray(0, TailleSel), ABloc.length - TailleSel);
  for (let i = 0; i < flux.length; i++) ABloc[TailleSel + i] ^= flux[i];
}

// The block of the clear bytes, with ASel as its salt when given (tests),
// else a random one.
export function OffusquerOctets(AClair: Uint8Array, ASel?: Uint8Array): Uint8Array {
  const longueur = (AClair.length | (TailleBloc - 1)) + 1;
  const bloc = new Uint8Array(TailleSel + longueur);
  const sel = bloc.subarray(0, TailleSel);
  if (ASel) sel.set(ASel.subarray(0, TailleSel));
  else crypto.getRandomValues(sel);
  bloc.set(AClair, TailleSel);
  const remplissage = longueur - AClair.length;
  bloc.fill(remplissage, TailleSel + AClair.length);
  AppliquerFlux(bloc);
  return bloc;
}

// The clear bytes of a block; null for a damaged one.
export function DesoffusquerOctets(ABloc: Uint8Array): Uint8Array | null {
  const longueur = ABloc.length - TailleSel;
  if (longueur <= 0 || longueur % TailleBloc !== 0) return null;
  const copie = ABloc.slice();
  AppliquerFlux(copie);
  const clair = copie.subarray(TailleSel);
  const remplissage = clair[clair.length - 1];
  if (remplissage === 0 || remplissage > TailleBloc) return null;
  for (let i = clair.length - remplissage; i < clair.length; i++) if (clair[i] !== remplissage) return null;
  return clair.slice(0, clair.length - remplissage);
}

// Without the leading and trailing characters at or below U+0020, as the
// controller trims a value it is given in clear.
export function Rogner(ATexte: string): string {
  let debut = 0;
  let fin = ATexte.length;
  while (debut < fin && ATexte.charCodeAt(debut) <= 0x20) debut++;
  while (fin > debut && ATexte.charCodeAt(fin - 1) <= 0x20) fin--;
  return ATexte.substring(debut, fin);
}

function Hexa(AOctets: Uint8Array): string {
  let texte = "";
  for (const octet of AOctets) texte += (octet < 16 ? "0" : "") + octet.toString(16).toUpperCase();
  return texte;
}

// The hexadecimal form of a text, trimmed, under a comparison mode's code.
export function ValeurHexa(ATexte: string, ACodeMode: number, ASel?: Uint8Array): string {
  const bloc = OffusquerOctets(new TextEncoder().encode(Rogner(ATexte)), ASel);
  const code = new Uint8Array([ACodeMode & 0xff, (ACodeMode >>> 8) & 0xff, (ACodeMode >>> 16) & 0xff, ACodeMode >>> 24]);
  return Hexa(bloc) + Hexa(code);
}

export function LoginHexa(ALogin: string, ASel?: Uint8Array): string {
  return ValeurHexa(ALogin, kCodeModeLogin, ASel);
}

export function MotDePasseHexa(AMotDePasse: string, ASel?: Uint8Array): string {
  return ValeurHexa(AMotDePasse, kCodeModeMotDePasse, ASel);
}

// The text of a hexadecimal form; null when it does not read.
export function TexteDeHexa(AHexa: string): string | null {
  if (AHexa.length < 8 || AHexa.length % 2 !== 0 || !/^[0-9A-Fa-f]*$/.test(AHexa)) return null;
  const bloc = new Uint8Array((AHexa.length - 8) / 2);
  for (let i = 0; i < bloc.length; i++) bloc[i] = parseInt(AHexa.substring(2 * i, 2 * i + 2), 16);
  const clair = DesoffusquerOctets(bloc);
  if (!clair) return null;
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(clair);
  } catch {
    return null;
  }
}
