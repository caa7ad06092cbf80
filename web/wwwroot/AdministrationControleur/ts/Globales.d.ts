// The modules the server gives the pages: "traductions", written at run time
// from the controller's texts, whose trad calls the adder once per text.
declare module "traductions" {
  export function trad(a: (nom: string, valeur: unknown, accepteTableau?: number) => void): void;
}
