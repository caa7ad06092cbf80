// Test implementations of the user base's contracts (contrats/): each
// operation writes down its name and the text of each argument it received
// through Noter, answers kNumeroCreeDeTest in its created numbers (and the
// next number in arrays), kMotDePasseDeTest in its passwords and
// ResultatDeTest() as its result. A callback argument is called back once,
// so that a test sees it reach its caller. Combine one with
// TImplemente<..., IService...> and define Noter.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/baseutilisateurs/contrats/I_ServicesFamillesLieuxBU.h"
#include "controller/baseutilisateurs/contrats/I_ServicesGroupesAffectations.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "framework/base/Chaine.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql::test {

// Distinctive enough to show that a number travelled from the recorder to the caller. It fills the
// created number outputs of the recorders below, and DupliquerTableau also hands out the next one,
// 4243.
inline constexpr uint32_t kNumeroCreeDeTest = 4242;
// Holds a letter outside ASCII: é is one UTF-16 unit but two UTF-8 bytes, so a caller that narrows
// or converts the text wrongly ends up with something else. It has to be wrapped in
// TypeMotDePasseOffusque before it is handed out.
inline constexpr char16_t kMotDePasseDeTest[] = u"Mdp-Réponse";
inline constexpr char16_t kTexteResultatDeTest[] = u"résultat de test";

// Hands out a TErreur rather than an empty pointer, so a test can tell a result that was passed on
// from one that was dropped. Compare it by its text, kTexteResultatDeTest, since each call goes
// through Creer again.
inline IPtr<IResultat> ResultatDeTest() { return Creer<TErreur>(kTexteResultatDeTest); }

// The TexteArgument overloads are picked by argument type at compile time, so the text a test
// expects depends on the declared parameter type. An overload must be declared above the
// non-template functions that call it.
inline std::string TexteArgument(uint32_t AValeur) { return std::to_string(AValeur); }
// Keeps the sign: -1 is written "-1", where the unsigned overload would show 4294967295 for the
// same bits.
inline std::string TexteArgument(int32_t AValeur) { return std::to_string(AValeur); }
// Needed as an overload of its own: without it a bool would promote to int and be written as 1 or
// 0, which looks like a number argument.
inline std::string TexteArgument(bool AValeur) { return AValeur ? "true" : "false"; }
// The quotes make an empty text visible as "" and keep the text "12" apart from the number 12.
// Quotes inside the value are not escaped.
inline std::string TexteArgument(const String& AValeur) { return '"' + StringVersUtf8(AValeur) + '"'; }
// Takes enumerations, scoped or not. For an unscoped one the template is an exact match and so
// wins over the promotion to int32_t, which would lose the "#" mark.
template <class E>
requires std::is_enum_v<E> std::string TexteArgument(E AValeur) {
  // Writes the numeric value, as in "#2" for an enumerator worth 2. Renumbering an enumeration
  // therefore changes the texts that tests expect. The cast is required because a scoped
  // enumeration does not convert to a number by itself.
  return "#" + std::to_string(static_cast<int>(AValeur));
}
// Writes the raw mask in decimal and does not list the members: Bits equal to 5 gives "set5". This
// differs from the TSetOf form below, which names each member.
template <class E>
std::string TexteArgument(const TSetOfOctet<E>& AValeur) {
  return "set" + std::to_string(AValeur.Bits);
}
// Lists the members by number in ascending order, whatever order they were added in, so equal sets
// give equal texts. Members 1 and 3 give "set{1;3;}" and an empty set gives "set{}".
template <class E>
std::string TexteArgument(const TSetOf<E>& AValeur) {
  std::string texte = "set{";
  // The upper bound is included, so the member equal to Max() is tested too. The loop counts in
  // int because an enumeration cannot be incremented directly.
  for (int e = TSetOf<E>::kMin; e <= TSetOf<E>::Max(); ++e)
    if (AValeur.Contient(static_cast<E>(e))) texte += std::to_string(e) + ";";
  return texte + "}";
}
// Writes two uppercase digits per byte with no separator, so the text is exactly twice as long as
// the input and leading zeros stay. The bytes 10 and 255 give "0AFF"; an empty span gives an empty
// text.
inline std::string TexteOctets(std::span<const uint8_t> AOctets) {
  static constexpr char kChiffres[] = "0123456789ABCDEF";
  std::string texte;
  for (uint8_t octet : AOctets) {
    // The high half goes first: for the byte 0x3C, 0x3C >> 4 is 3 and 0x3C & 15 is 12, which gives
    // "3C". Both indexes stay within 0 to 15, so the terminating zero of kChiffres is not read.
    texte += kChiffres[octet >> 4];
    texte += kChiffres[octet & 15];
  }
  return texte;
}
// The prefix keeps an empty content visible as "bytes:" and tells raw bytes from the enciphered
// texts, which use the same digits after another prefix.
inline std::string TexteArgument(const std::vector<uint8_t>& AValeur) { return "bytes:" + TexteOctets(AValeur); }
// Each number is followed by a semicolon, the last one included, so 7 and 9 give "[7;9;]" and an
// empty array gives "[]". Order and duplicates are kept, so a test sees whether the caller sorted
// or filtered the array.
inline std::string TexteArgument(std::span<const uint32_t> AValeur) {
  std::string texte = "[";
  for (uint32_t numero : AValeur) texte += std::to_string(numero) + ";";
  return texte + "]";
}
// Writes the GUID as it lies in memory. On a little-endian machine a multi-byte integer field
// shows its low byte first, so the digits can differ from the usual dashed notation.
inline std::string TexteArgument(const TGUID& AValeur) {
  // Must remain a true array: sizeof(octets) on the next line then equals sizeof(TGUID), and the
  // conversion to a span in TexteOctets picks up the same length. With a pointer, sizeof would
  // give the size of the pointer.
  uint8_t octets[sizeof(TGUID)];
  std::memcpy(octets, &AValeur, sizeof(octets));
  return "guid:" + TexteOctets(octets);
}
// Gives the quoted name, a space and the GUID between parentheses, as in ("Nord" guid:...). It
// stands above the span version because that one calls it for each element.
inline std::string TexteArgument(const TypeNomEtGUID& AValeur) {
  return "(" + TexteArgument(AValeur.Nom) + " " + TexteArgument(AValeur.GUID) + ")";
}
// Same layout as the array of numbers: a semicolon closes each element and an empty array gives
// "[]".
inline std::string TexteArgument(std::span<const TypeNomEtGUID> AValeur) {
  std::string texte = "[";
  for (const TypeNomEtGUID& element : AValeur) texte += TexteArgument(element) + ";";
  return texte + "]";
}
// One digit per entry, in the order of the table, so the position of a digit tells which entry it
// belongs to: true, false, true gives "allowed:101".
inline std::string TexteArgument(const TypeConnexionAutoriseeGenreClientMetier& AValeur) {
  std::string texte = "allowed:";
  for (bool autorise : AValeur) texte += autorise ? '1' : '0';
  return texte;
}
// An obfuscated value by its clear text, "/i" when it compares without
// regard to case.
inline std::string TexteValeurOffusquee(const TypeValeurOffusquee& AValeur) {
  // The parentheses around the condition matter: + binds tighter than ?:, so without them the
  // joined text would be taken as the condition and the line would not compile. The value abc
  // compared without regard to case gives "clear:abc/i".
  return "clear:" + StringVersUtf8(AValeur.GetValeur()) + (AValeur.ModeComparaison.Contient(coIgnoreCase) ? "/i" : "");
}
// Logins and passwords share one format, so the text does not say which of the two it was. In a
// recorded call only the position of the argument tells them apart.
inline std::string TexteArgument(const TypeLoginOffusque& AValeur) { return TexteValeurOffusquee(AValeur); }
inline std::string TexteArgument(const TypeMotDePasseOffusque& AValeur) { return TexteValeurOffusquee(AValeur); }
// An enciphered text by its enciphered bytes.
inline std::string TexteArgument(const TypeChaineChiffree& AValeur) {
  // Reads the bytes without deciphering them, so a test checks that the very same enciphered value
  // arrived. Comparing clear texts would not show a value that had been enciphered again on the
  // way.
  return "enc:" + TexteOctets(AValeur.ValeurChiffree());
}
// The "encs:" prefix differs from "enc:" so that a text which arrived under the other enciphered
// type shows up in the comparison.
inline std::string TexteArgument(const TypeChaineChiffreeSensible& AValeur) {
  return "encs:" + TexteOctets(AValeur.ValeurChiffree());
}
// Puts the fields on one line, separated by spaces, in a fixed order that tests rely on. The
// login, PIN code, entered label and reconnection token go through TexteValeurOffusquee and so
// appear in clear. A field added to the structure stays invisible to tests until it is added here.
inline std::string TexteArgument(const TypeInfosSecurisationCompte& AValeur) {
  return "infos(" + TexteValeurOffusquee(AValeur.FLogin) + " " + TexteArgument(AValeur.FNom) + " " +
         TexteArgument(AValeur.FModeChoisi) + " " + TexteValeurOffusquee(AValeur.FCodePIN) + " " +
         TexteValeurOffusquee(AValeur.FLibelleSaisi) + " " + TexteArgument(AValeur.FAvecEnregistrementSource) + " " +
         TexteValeurOffusquee(AValeur.FJetonReconnexionDoubleAuth) + ")";
}
// Turning a callback into text also calls it. This happens while the argument list is being built,
// so the callback runs inside the operation, before Noter is entered. Calling this twice on one
// callback would call it back twice.
inline std::string TexteArgument(const IPtr<ICallbackStatutOperation>& ACallback) {
  // An empty pointer is a legal argument here: it is written as "nil" and nothing is called.
  if (!ACallback) return "nil";
  // The code 7 and the text "rappel" are fixed values that a test looks for on its side of the
  // callback. A test that passes a callback must expect a failure report, not a success.
  ACallback->SignalerEchecCode(7, u"rappel");
  return "callback";
}
// Calls both setters of the callback, each with a different value, so a test can see whether the
// password and the PIN code were swapped on the way.
inline std::string TexteArgument(const IPtr<ICallbackReinitialisationMdpPin>& ACallback) {
  if (!ACallback) return "nil";
  ACallback->SetMotDePasseInitial(TypeMotDePasseOffusque(u"Provisoire"));
  // The leading zero shows whether the code is kept as text: turned into a number, "0420" would
  // come back as 420.
  ACallback->SetCodePINInitial(TypeMotDePasseOffusque(u"0420"));
  return "callback";
}
// Sends the error first and then the end of the check with true, so one call exercises both
// methods of the callback. The receiver must accept a completion after an error.
inline std::string TexteArgument(const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) {
  if (!ACallback) return "nil";
  ACallback->SurErreur(u"code échu");
  ACallback->SurVerificationTerminee(true);
  return "callback";
}
// A call as written down, "Operation(a, b)".
inline std::string TexteAppel(const char* AOperation, const std::vector<std::string>& AArguments) {
  // Takes the same two parameters as the Noter methods below, so a test's Noter can pass them
  // straight on to get one line per call. The explicit std::string is needed because two C strings
  // cannot be joined with +.
  std::string appel = std::string(AOperation) + "(";
  // The separator goes before each argument except the first, so no comma trails: the texts 12 and
  // 3 under the name EffacerMotDePasse give "EffacerMotDePasse(12, 3)". No argument gives
  // "Operation()".
  for (size_t i = 0; i < AArguments.size(); ++i) appel += (i > 0 ? ", " : "") + AArguments[i];
  return appel + ")";
}

// Writes down each call of IServiceUtilisateur.
struct TServiceUtilisateurEnregistreur : virtual IServiceUtilisateur {
  // Follows the pattern of the creating operations: the inputs are noted in the order of the
  // signature, then the output is filled. ANumeroCree is not among the noted texts, since its
  // value on entry means nothing to a test.
  void Creer(const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginOffusque& ALogin,
             TypeFonctionsUtilisateur AFonctions, uint32_t& ANumeroCree) override {
    // The operation name is written by hand and is not tied to the method, so renaming a method
    // means changing its string too. The braces guarantee that the texts are built from left to
    // right.
    Noter("Creer", {TexteArgument(ACivilite), TexteArgument(ANom), TexteArgument(APrenom), TexteArgument(ALogin),
                    TexteArgument(AFonctions)});
    // Set after Noter, so if a test's Noter throws, the caller's variable keeps its old value.
    ANumeroCree = kNumeroCreeDeTest;
  }
  // The functions come before the login here, the reverse of Creer. The noted texts follow this
  // signature, so an expectation copied from Creer needs its last two texts swapped before the
  // server and group numbers are added.
  void CreerEtAffecterAuGroupe(const String& ACivilite, const String& ANom, const String& APrenom,
                               TypeFonctionsUtilisateur AFonctions, const TypeLoginOffusque& ALogin,
                               uint32_t ANumeroServeurDonnees, uint32_t ANumeroGroupe, uint32_t& ANumeroCree) override {
    Noter("CreerEtAffecterAuGroupe",
          {TexteArgument(ACivilite), TexteArgument(ANom), TexteArgument(APrenom), TexteArgument(AFonctions),
           TexteArgument(ALogin), TexteArgument(ANumeroServeurDonnees), TexteArgument(ANumeroGroupe)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  // Has no output number and no result, so the noted call is the sole trace. The password is
  // written in clear, which lets a test compare it directly.
  void CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom, const TypeLoginOffusque& ALogin,
                                       const TypeMotDePasseOffusque& AMotDePasse) override {
    Noter("CreerPremierSuperAdministrateur",
          {TexteArgument(ANom), TexteArgument(APrenom), TexteArgument(ALogin), TexteArgument(AMotDePasse)});
  }
  // The single-user changes below keep no state and check nothing: an unknown user number or an
  // empty text is noted like any other. A test of refusals has to look at the layer that calls the
  // recorder.
  void ModifierCivilite(uint32_t ANumeroUtilisateur, const String& ACivilite) override {
    Noter("ModifierCivilite", {TexteArgument(ANumeroUtilisateur), TexteArgument(ACivilite)});
  }
  void ModifierNom(uint32_t ANumeroUtilisateur, const String& ANom) override {
    Noter("ModifierNom", {TexteArgument(ANumeroUtilisateur), TexteArgument(ANom)});
  }
  void ModifierPrenom(uint32_t ANumeroUtilisateur, const String& APrenom) override {
    Noter("ModifierPrenom", {TexteArgument(ANumeroUtilisateur), TexteArgument(APrenom)});
  }
  void ModifierLogin(uint32_t ANumeroUtilisateur, const TypeLoginOffusque& ALogin) override {
    Noter("ModifierLogin", {TexteArgument(ANumeroUtilisateur), TexteArgument(ALogin)});
  }
  // Both numbers are uint32_t, so the compiler would accept them swapped. Their order in the noted
  // text, user first and then the server of the person making the change, is what reveals it.
  void EffacerMotDePasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("EffacerMotDePasse", {TexteArgument(ANumeroUtilisateur), TexteArgument(ANumeroServeurDonneesDuModifiant)});
  }
  // Takes the same arguments as AffecterMotDePassePersonnalise, so the operation name alone shows
  // which of the two was reached.
  void AffecterMotDePasseInitial(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                 uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("AffecterMotDePasseInitial", {TexteArgument(ANumeroUtilisateur), TexteArgument(AMotDePasse),
                                        TexteArgument(ANumeroServeurDonneesDuModifiant)});
  }
  void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                      uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("AffecterMotDePassePersonnalise", {TexteArgument(ANumeroUtilisateur), TexteArgument(AMotDePasse),
                                             TexteArgument(ANumeroServeurDonneesDuModifiant)});
  }
  // Gives one result for the whole array, not one per user. An empty array is noted as "[]" and
  // still gets the test result.
  [[nodiscard]] IPtr<IResultat> GenererAutomatiquementMotDePasseTableau(
      std::span<const uint32_t> ATableauUtilisateurs, uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("GenererAutomatiquementMotDePasseTableau",
          {TexteArgument(ATableauUtilisateurs), TexteArgument(ANumeroServeurDonneesDuModifiant)});
    return ResultatDeTest();
  }
  // The array takes the place of the single user number, and the other texts keep their order, so
  // the expected text differs from the single form in its name and first argument.
  [[nodiscard]] IPtr<IResultat> AffecterMotDePasseInitialTableau(std::span<const uint32_t> ATableauUtilisateurs,
                                                                 const TypeMotDePasseOffusque& AMotDePasse,
                                                                 uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("AffecterMotDePasseInitialTableau", {TexteArgument(ATableauUtilisateurs), TexteArgument(AMotDePasse),
                                               TexteArgument(ANumeroServeurDonneesDuModifiant)});
    return ResultatDeTest();
  }
  // The content is written byte by byte without being interpreted: the bytes 1 and 255 after user
  // 12 give the texts "12" and "bytes:01FF".
  void AffecterDefinitionMotDePasse(uint32_t ANumeroUtilisateur, const std::vector<uint8_t>& AContenu) override {
    Noter("AffecterDefinitionMotDePasse", {TexteArgument(ANumeroUtilisateur), TexteArgument(AContenu)});
  }
  // The flag is noted as received: "true" means that deactivation was asked for, so a caller
  // holding an "active" flag must have inverted it before this point.
  void GererDesactivation(uint32_t ANumeroUtilisateur, bool ADesactive) override {
    Noter("GererDesactivation", {TexteArgument(ANumeroUtilisateur), TexteArgument(ADesactive)});
  }
  // Replacing, adding and removing functions note the set that was passed, not the set the user
  // would end up with, because no earlier call is remembered. The name alone separates the three
  // operations.
  void ModifierFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) override {
    Noter("ModifierFonctions", {TexteArgument(ANumeroUtilisateur), TexteArgument(AFonctions)});
  }
  void AjouterFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) override {
    Noter("AjouterFonctions", {TexteArgument(ANumeroUtilisateur), TexteArgument(AFonctions)});
  }
  void RetirerFonctions(uint32_t ANumeroUtilisateur, TypeFonctionsUtilisateur AFonctions) override {
    Noter("RetirerFonctions", {TexteArgument(ANumeroUtilisateur), TexteArgument(AFonctions)});
  }
  void ModifierAdminPotentiel(uint32_t ANumeroUtilisateur, bool AAdminPotentiel) override {
    Noter("ModifierAdminPotentiel", {TexteArgument(ANumeroUtilisateur), TexteArgument(AAdminPotentiel)});
  }
  // The flag applies to the whole array, so it is noted once after the list: users 7 and 9 with
  // true give "[7;9;]" and "true".
  [[nodiscard]] IPtr<IResultat> ModifierTableauAdminPotentiel(std::span<const uint32_t> ATableauUtilisateurs,
                                                              bool AAdminPotentiel) override {
    Noter("ModifierTableauAdminPotentiel", {TexteArgument(ATableauUtilisateurs), TexteArgument(AAdminPotentiel)});
    return ResultatDeTest();
  }
  // Same argument types as ModifierAdminPotentiel, so a call sent to the wrong one of the two
  // compiles and is seen through the noted name.
  void ModifierSuperAdministrateur(uint32_t ANumeroUtilisateur, bool ASuperAdministrateur) override {
    Noter("ModifierSuperAdministrateur", {TexteArgument(ANumeroUtilisateur), TexteArgument(ASuperAdministrateur)});
  }
  [[nodiscard]] IPtr<IResultat> ModifierTableauSuperAdministrateur(std::span<const uint32_t> ATableauUtilisateurs,
                                                                   bool ASuperAdministrateur) override {
    Noter("ModifierTableauSuperAdministrateur",
          {TexteArgument(ATableauUtilisateurs), TexteArgument(ASuperAdministrateur)});
    return ResultatDeTest();
  }
  // The four address operations differ by the digit in their name alone. Their argument is
  // enciphered and noted with the "enc:" prefix.
  void ModifierAdresse1(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) override {
    Noter("ModifierAdresse1", {TexteArgument(ANumeroUtilisateur), TexteArgument(AAdresse)});
  }
  void ModifierAdresse2(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) override {
    Noter("ModifierAdresse2", {TexteArgument(ANumeroUtilisateur), TexteArgument(AAdresse)});
  }
  void ModifierAdresse3(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) override {
    Noter("ModifierAdresse3", {TexteArgument(ANumeroUtilisateur), TexteArgument(AAdresse)});
  }
  void ModifierAdresse4(uint32_t ANumeroUtilisateur, const TypeChaineChiffree& AAdresse) override {
    Noter("ModifierAdresse4", {TexteArgument(ANumeroUtilisateur), TexteArgument(AAdresse)});
  }
  // The postal code travels as an enciphered text, whereas the town, region and country below are
  // plain numbers. A test therefore expects "enc:" followed by hexadecimal digits here and a
  // decimal number in the other three.
  [[nodiscard]] IPtr<IResultat> ModifierTableauCodePostal(std::span<const uint32_t> ATableauUtilisateurs,
                                                          const TypeChaineChiffree& ACodePostal,
                                                          TypeOptionOperationTableau AOption) override {
    Noter("ModifierTableauCodePostal",
          {TexteArgument(ATableauUtilisateurs), TexteArgument(ACodePostal), TexteArgument(AOption)});
    return ResultatDeTest();
  }
  // Town, region and country share one signature apart from their names. Passing a region number
  // to the town operation would compile, and only the noted name gives it away.
  [[nodiscard]] IPtr<IResultat> ModifierTableauVille(std::span<const uint32_t> ATableauUtilisateurs,
                                                     uint32_t ANumeroVille,
                                                     TypeOptionOperationTableau AOption) override {
    Noter("ModifierTableauVille",
          {TexteArgument(ATableauUtilisateurs), TexteArgument(ANumeroVille), TexteArgument(AOption)});
    return ResultatDeTest();
  }
  [[nodiscard]] IPtr<IResultat> ModifierTableauRegion(std::span<const uint32_t> ATableauUtilisateurs,
                                                      uint32_t ANumeroRegion,
                                                      TypeOptionOperationTableau AOption) override {
    Noter("ModifierTableauRegion",
          {TexteArgument(ATableauUtilisateurs), TexteArgument(ANumeroRegion), TexteArgument(AOption)});
    return ResultatDeTest();
  }
  [[nodiscard]] IPtr<IResultat> ModifierTableauPays(std::span<const uint32_t> ATableauUtilisateurs,
                                                    uint32_t ANumeroPays, TypeOptionOperationTableau AOption) override {
    Noter("ModifierTableauPays",
          {TexteArgument(ATableauUtilisateurs), TexteArgument(ANumeroPays), TexteArgument(AOption)});
    return ResultatDeTest();
  }
  // The address goes through the sensitive enciphered type and so shows as "encs:", unlike the
  // postal address lines, which show as "enc:".
  void ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) override {
    Noter("ModifierEmail", {TexteArgument(ANumeroUtilisateur), TexteArgument(AEmail)});
  }
  // Dialling codes and phone numbers are plain texts, so a leading plus sign or zero is kept: +33
  // is noted as "+33" in quotes.
  void ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur, const String& AIndicatif) override {
    Noter("ModifierIndicatifTelephonePortable", {TexteArgument(ANumeroUtilisateur), TexteArgument(AIndicatif)});
  }
  void ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) override {
    Noter("ModifierNumeroTelephonePortable", {TexteArgument(ANumeroUtilisateur), TexteArgument(ANumero)});
  }
  // The landline pair mirrors the mobile pair above, with the same types, so the name is what
  // shows which phone was changed.
  void ModifierIndicatifTelephoneFixe(uint32_t ANumeroUtilisateur, const String& AIndicatif) override {
    Noter("ModifierIndicatifTelephoneFixe", {TexteArgument(ANumeroUtilisateur), TexteArgument(AIndicatif)});
  }
  void ModifierNumeroTelephoneFixe(uint32_t ANumeroUtilisateur, const String& ANumero) override {
    Noter("ModifierNumeroTelephoneFixe", {TexteArgument(ANumeroUtilisateur), TexteArgument(ANumero)});
  }
  // An empty identifier is noted as "", which lets a test see that a caller cleared it through
  // this operation rather than through an Effacer one.
  void ModifierIdentifiantLDAP(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override {
    Noter("ModifierIdentifiantLDAP", {TexteArgument(ANumeroUtilisateur), TexteArgument(AIdentifiant)});
  }
  void ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override {
    Noter("ModifierIdentifiantCAS", {TexteArgument(ANumeroUtilisateur), TexteArgument(AIdentifiant)});
  }
  // Unlike the other array operations of this recorder, the three that erase identifiers return
  // nothing, so there is no result for a test to follow back to the caller.
  void EffacerIdentifiantCASTableau(std::span<const uint32_t> ATableauUtilisateurs) override {
    Noter("EffacerIdentifiantCASTableau", {TexteArgument(ATableauUtilisateurs)});
  }
  void ModifierIdentifiantADFS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override {
    Noter("ModifierIdentifiantADFS", {TexteArgument(ANumeroUtilisateur), TexteArgument(AIdentifiant)});
  }
  void EffacerIdentifiantADFSTableau(std::span<const uint32_t> ATableauUtilisateurs) override {
    Noter("EffacerIdentifiantADFSTableau", {TexteArgument(ATableauUtilisateurs)});
  }
  void ModifierIdentifiantSAML(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override {
    Noter("ModifierIdentifiantSAML", {TexteArgument(ANumeroUtilisateur), TexteArgument(AIdentifiant)});
  }
  void EffacerIdentifiantSAMLTableau(std::span<const uint32_t> ATableauUtilisateurs) override {
    Noter("EffacerIdentifiantSAMLTableau", {TexteArgument(ATableauUtilisateurs)});
  }
  void ForcerChangementMotPasse(uint32_t ANumeroUtilisateur, uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("ForcerChangementMotPasse",
          {TexteArgument(ANumeroUtilisateur), TexteArgument(ANumeroServeurDonneesDuModifiant)});
  }
  // Notes the array and then the server number, as the single form does with the user number, but
  // also returns the test result.
  [[nodiscard]] IPtr<IResultat> ForcerChangementMotPasseTableau(std::span<const uint32_t> ATableauUtilisateurs,
                                                                uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("ForcerChangementMotPasseTableau",
          {TexteArgument(ATableauUtilisateurs), TexteArgument(ANumeroServeurDonneesDuModifiant)});
    return ResultatDeTest();
  }
  // The password is an output, so only the user number is noted. The caller's object is then
  // replaced by a new one holding kMotDePasseDeTest, and whatever it held before is lost.
  void GenererMotDePasseTelechargementCertificat(uint32_t ANumeroUtilisateur,
                                                 TypeMotDePasseOffusque& AMotDePasse) override {
    Noter("GenererMotDePasseTelechargementCertificat", {TexteArgument(ANumeroUtilisateur)});
    AMotDePasse = TypeMotDePasseOffusque(kMotDePasseDeTest);
  }
  void EffacerMotDePasseTelechargementCertificat(uint32_t ANumeroUtilisateur) override {
    Noter("EffacerMotDePasseTelechargementCertificat", {TexteArgument(ANumeroUtilisateur)});
  }
  // Names no modifier's server, unlike the password operations: the user number and the flag are
  // the whole call.
  void ModifierAutorisationAccesConsoleHebergement(uint32_t ANumeroUtilisateur, bool AAutoriser) override {
    Noter("ModifierAutorisationAccesConsoleHebergement",
          {TexteArgument(ANumeroUtilisateur), TexteArgument(AAutoriser)});
  }
  void Supprimer(uint32_t ANumeroUtilisateur) override { Noter("Supprimer", {TexteArgument(ANumeroUtilisateur)}); }
  // Takes no option argument, unlike the SupprimerTableau of the other recorders, so one text is
  // noted here where they note two.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauUtilisateurs) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauUtilisateurs)});
    return ResultatDeTest();
  }

 protected:
  // Left pure so that the test's class must say where the calls go. AOperation receives string
  // literals from this struct, so the pointer may be kept; AArguments is passed by value and may
  // be moved from.
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceUtilisateurAsync.
struct TServiceUtilisateurAsyncEnregistreur : virtual IServiceUtilisateurAsync {
  // Despite the name of the contract, the call is noted before the operation returns, so a test
  // needs no waiting. Operations and texts match those of TServiceUtilisateurEnregistreur, hence a
  // shared log does not show which contract was used.
  void AffecterMotDePasseInitial(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                 uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("AffecterMotDePasseInitial", {TexteArgument(ANumeroUtilisateur), TexteArgument(AMotDePasse),
                                        TexteArgument(ANumeroServeurDonneesDuModifiant)});
  }
  void AffecterMotDePassePersonnalise(uint32_t ANumeroUtilisateur, const TypeMotDePasseOffusque& AMotDePasse,
                                      uint32_t ANumeroServeurDonneesDuModifiant) override {
    Noter("AffecterMotDePassePersonnalise", {TexteArgument(ANumeroUtilisateur), TexteArgument(AMotDePasse),
                                             TexteArgument(ANumeroServeurDonneesDuModifiant)});
  }
  // Returns nothing and fills no output, like the rest of this recorder, so nothing comes back to
  // the caller from these operations.
  void ModifierEmail(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& AEmail) override {
    Noter("ModifierEmail", {TexteArgument(ANumeroUtilisateur), TexteArgument(AEmail)});
  }
  void ModifierIndicatifTelephonePortable(uint32_t ANumeroUtilisateur, const String& AIndicatif) override {
    Noter("ModifierIndicatifTelephonePortable", {TexteArgument(ANumeroUtilisateur), TexteArgument(AIndicatif)});
  }
  void ModifierNumeroTelephonePortable(uint32_t ANumeroUtilisateur, const String& ANumero) override {
    Noter("ModifierNumeroTelephonePortable", {TexteArgument(ANumeroUtilisateur), TexteArgument(ANumero)});
  }
  void ModifierIdentifiantCAS(uint32_t ANumeroUtilisateur, const String& AIdentifiant) override {
    Noter("ModifierIdentifiantCAS", {TexteArgument(ANumeroUtilisateur), TexteArgument(AIdentifiant)});
  }

 protected:
  // Declared with the same signature in each recorder. A class that derives from several of them
  // and defines Noter once overrides them all, and the calls then land in one log in the order
  // they were made.
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceGroupeUtilisateurs.
struct TServiceGroupeUtilisateursEnregistreur : virtual IServiceGroupeUtilisateurs {
  // The allowed connections are noted as one digit per entry, so a test checks the whole table at
  // once, between the quoted name and the rights.
  void Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
             const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
             const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(AAutorisation), TexteArgument(ANom), TexteArgument(AConnexionAutorisee),
                    TexteArgument(ADroits)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  // The origin is inserted in second place, between the authorisation and the name; the other
  // texts are those of Creer in the same order.
  void CreerAvecOrigineCreation(TypeGenreAutorisation AAutorisation,
                                TypeOrigineCreationGroupeUtilisateur AOrigineCreation, const String& ANom,
                                const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                const TypeDroitsGenreClientMetier& ADroits, uint32_t& ANumeroCree) override {
    Noter("CreerAvecOrigineCreation",
          {TexteArgument(AAutorisation), TexteArgument(AOrigineCreation), TexteArgument(ANom),
           TexteArgument(AConnexionAutorisee), TexteArgument(ADroits)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  // The caller receives both an output array and a TErreur result, so a test can check that
  // neither hides the other.
  [[nodiscard]] IPtr<IResultat> DupliquerTableau(std::span<const uint32_t> ATableauGroupeUtilisateurs,
                                                 std::vector<uint32_t>& ATableauGroupesDupliques,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("DupliquerTableau", {TexteArgument(ATableauGroupeUtilisateurs), TexteArgument(AOption)});
    // Replaces the previous content of the vector with 4242 and 4243, whatever the number of
    // groups received. With a single source group the caller still gets two numbers, so a test
    // should not expect the sizes to match.
    ATableauGroupesDupliques = {kNumeroCreeDeTest, kNumeroCreeDeTest + 1};
    return ResultatDeTest();
  }
  void ModifierAutorisation(uint32_t ANumeroGroupeUtilisateurs, TypeGenreAutorisation AAutorisation) override {
    Noter("ModifierAutorisation", {TexteArgument(ANumeroGroupeUtilisateurs), TexteArgument(AAutorisation)});
  }
  void ModifierNom(uint32_t ANumeroGroupeUtilisateurs, const String& ANom) override {
    Noter("ModifierNom", {TexteArgument(ANumeroGroupeUtilisateurs), TexteArgument(ANom)});
  }
  // Notes the complete rights that were passed; nothing is merged with the rights given to an
  // earlier Creer.
  void ModifierDroits(uint32_t ANumeroGroupeUtilisateurs, const TypeDroitsGenreClientMetier& ADroits) override {
    Noter("ModifierDroits", {TexteArgument(ANumeroGroupeUtilisateurs), TexteArgument(ADroits)});
  }
  // Changes one entry, so the kind of client and its flag are noted separately, not as the digit
  // table used in Creer.
  void ModifierConnexionAutorisee(uint32_t ANumeroGroupeUtilisateurs, TypeGenreClientMetier AGenreClientMetier,
                                  bool AAutorise) override {
    Noter("ModifierConnexionAutorisee",
          {TexteArgument(ANumeroGroupeUtilisateurs), TexteArgument(AGenreClientMetier), TexteArgument(AAutorise)});
  }
  // The delay is signed and is not limited to a range: -1 is noted as "-1", and a delay is noted
  // even when AActive is false.
  void ModifierOptionsDeconnexionAutomatique(uint32_t ANumeroGroupeUtilisateurs, bool AActive,
                                             int32_t ADelai) override {
    Noter("ModifierOptionsDeconnexionAutomatique",
          {TexteArgument(ANumeroGroupeUtilisateurs), TexteArgument(AActive), TexteArgument(ADelai)});
  }
  void Supprimer(uint32_t ANumeroGroupeUtilisateurs) override {
    Noter("Supprimer", {TexteArgument(ANumeroGroupeUtilisateurs)});
  }
  // The option is noted after the array. Losing it on the way, or replacing it by a default, shows
  // up in the second text.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauGroupeUtilisateurs,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauGroupeUtilisateurs), TexteArgument(AOption)});
    return ResultatDeTest();
  }

 protected:
  // Creer, ModifierNom and Supprimer are names shared with other recorders, so a class that logs
  // several of them may want to add a prefix of its own here.
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceAffectationUtilisateur.
struct TServiceAffectationUtilisateurEnregistreur : virtual IServiceAffectationUtilisateur {
  void Supprimer(uint32_t ANumeroAffectationUtilisateur) override {
    Noter("Supprimer", {TexteArgument(ANumeroAffectationUtilisateur)});
  }
  // The numbers are those of the assignments, not of the users or groups they link; being plain
  // uint32_t, they look the same in the log.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauAffectationsUtilisateurs,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauAffectationsUtilisateurs), TexteArgument(AOption)});
    return ResultatDeTest();
  }
  // Three numbers of the same type follow each other: server, user, group. Using distinct values
  // in a test, such as 1, 2 and 3, makes a swap visible.
  void AffecterUtilisateurAuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur, uint32_t ANumeroGroupe,
                                   uint32_t& ANumeroCreeOuModifie) override {
    Noter("AffecterUtilisateurAuGroupe",
          {TexteArgument(ANumeroServeurDonnees), TexteArgument(ANumeroUtilisateur), TexteArgument(ANumeroGroupe)});
    // The same number is given whether the caller meant to create or to change an assignment,
    // since the recorder does not know which assignments exist.
    ANumeroCreeOuModifie = kNumeroCreeDeTest;
  }
  // Unlike the single form, it fills no number and returns no result, so the noted text is all a
  // test can check.
  void AffecterTableauUtilisateursAuGroupe(uint32_t ANumeroServeurDonnees,
                                           std::span<const uint32_t> ATableauUtilisateurs,
                                           uint32_t ANumeroGroupe) override {
    Noter("AffecterTableauUtilisateursAuGroupe",
          {TexteArgument(ANumeroServeurDonnees), TexteArgument(ATableauUtilisateurs), TexteArgument(ANumeroGroupe)});
  }
  void RetirerUtilisateurDuGroupe(uint32_t ANumeroServeurDonnees, uint32_t ANumeroUtilisateur,
                                  uint32_t ANumeroGroupe) override {
    Noter("RetirerUtilisateurDuGroupe",
          {TexteArgument(ANumeroServeurDonnees), TexteArgument(ANumeroUtilisateur), TexteArgument(ANumeroGroupe)});
  }
  // The array sits between the server and the group, as in the assigning form: "1, [2;3;], 4"
  // stands for users 2 and 3 of server 1 leaving group 4.
  void RetirerTableauUtilisateursDuGroupe(uint32_t ANumeroServeurDonnees,
                                          std::span<const uint32_t> ATableauUtilisateurs,
                                          uint32_t ANumeroGroupe) override {
    Noter("RetirerTableauUtilisateursDuGroupe",
          {TexteArgument(ANumeroServeurDonnees), TexteArgument(ATableauUtilisateurs), TexteArgument(ANumeroGroupe)});
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceModeleAffectationUtilisateur.
struct TServiceModeleAffectationUtilisateurEnregistreur : virtual IServiceModeleAffectationUtilisateur {
  void Supprimer(uint32_t ANumeroModeleAffectationUtilisateur) override {
    Noter("Supprimer", {TexteArgument(ANumeroModeleAffectationUtilisateur)});
  }
  // Same name and same three-number layout as in TServiceAffectationUtilisateurEnregistreur, but
  // the first number is that of a server model. In a shared log the two calls read alike.
  void AffecterUtilisateurAuGroupe(uint32_t ANumeroModeleServeurDonnees, uint32_t ANumeroUtilisateur,
                                   uint32_t ANumeroGroupe, uint32_t& ANumeroCreeOuModifie) override {
    Noter("AffecterUtilisateurAuGroupe", {TexteArgument(ANumeroModeleServeurDonnees), TexteArgument(ANumeroUtilisateur),
                                          TexteArgument(ANumeroGroupe)});
    ANumeroCreeOuModifie = kNumeroCreeDeTest;
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceFamilleBU.
struct TServiceFamilleBUEnregistreur : virtual IServiceFamilleBU {
  // Name first, then the kinds; the new number is left out of the text, so it does not depend on
  // the output variable.
  void Creer(const String& ANom, TypeGenresFamillesBU AGenres, uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(ANom), TexteArgument(AGenres)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  // Notes the family's name and GUID as one text and the sub-families as one list, so a test sees
  // whether the identities were carried over unchanged. One number comes back, however many
  // sub-families are passed.
  void Recreer(const TypeNomEtGUID& AInfosFamille, std::span<const TypeNomEtGUID> AInfosSousFamille,
               TypeGenresFamillesBU AGenres, uint32_t& ANumeroCree) override {
    Noter("Recreer", {TexteArgument(AInfosFamille), TexteArgument(AInfosSousFamille), TexteArgument(AGenres)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  void ModifierNom(uint32_t ANumeroFamille, const String& ANom) override {
    Noter("ModifierNom", {TexteArgument(ANumeroFamille), TexteArgument(ANom)});
  }
  // The kinds apply to the whole array and are noted between the array and the option.
  [[nodiscard]] IPtr<IResultat> ModifierGenresTableau(std::span<const uint32_t> ATableauFamilles,
                                                      TypeGenresFamillesBU AGenres,
                                                      TypeOptionOperationTableau AOption) override {
    Noter("ModifierGenresTableau", {TexteArgument(ATableauFamilles), TexteArgument(AGenres), TexteArgument(AOption)});
    return ResultatDeTest();
  }
  // The single deletion returns nothing and takes no option, whereas the array form below has
  // both.
  void Supprimer(uint32_t ANumeroFamille) override { Noter("Supprimer", {TexteArgument(ANumeroFamille)}); }
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauFamilles,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauFamilles), TexteArgument(AOption)});
    return ResultatDeTest();
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceSousFamilleBU.
struct TServiceSousFamilleBUEnregistreur : virtual IServiceSousFamilleBU {
  // The second text is the number of the parent family, not of the new sub-family, which comes
  // back through ANumeroCree.
  void Creer(const String& ANom, uint32_t ANumeroFamille, uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(ANom), TexteArgument(ANumeroFamille)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  // The GUID goes between the name and the family number and is noted as a separate text, unlike
  // the family's Recreer, which puts name and GUID in one pair of parentheses.
  void Recreer(const String& ANom, const TGUID& AGUID, uint32_t ANumeroFamille, uint32_t& ANumeroCree) override {
    Noter("Recreer", {TexteArgument(ANom), TexteArgument(AGUID), TexteArgument(ANumeroFamille)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  void ModifierNom(uint32_t ANumeroSousFamille, const String& ANom) override {
    Noter("ModifierNom", {TexteArgument(ANumeroSousFamille), TexteArgument(ANom)});
  }
  void Supprimer(uint32_t ANumeroSousFamille) override { Noter("Supprimer", {TexteArgument(ANumeroSousFamille)}); }
  // The recorder removes nothing, so deleting the same numbers twice gives two identical entries
  // and the same result.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauSousFamilles,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauSousFamilles), TexteArgument(AOption)});
    return ResultatDeTest();
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceRelationFamilleBU.
struct TServiceRelationFamilleBUEnregistreur : virtual IServiceRelationFamilleBU {
  // The element's kind comes first because the element number alone does not say what it refers
  // to. The element number and the sub-family number share a type, so their order matters in the
  // expected text.
  void Creer(TypeGenreFamilleBU AGenreElement, uint32_t ANumeroElement, uint32_t ANumeroSousFamille,
             uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(AGenreElement), TexteArgument(ANumeroElement), TexteArgument(ANumeroSousFamille)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  // Expects the number of the relation, the one given back by Creer, not that of the element or
  // the sub-family.
  void Supprimer(uint32_t ANumeroRelationFamille) override {
    Noter("Supprimer", {TexteArgument(ANumeroRelationFamille)});
  }
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauRelationsFamilles,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauRelationsFamilles), TexteArgument(AOption)});
    return ResultatDeTest();
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServicePaysBU.
struct TServicePaysBUEnregistreur : virtual IServicePaysBU {
  // Three texts of the same type in a row: name, nationality, code. The compiler does not notice a
  // swap, so tests should use three different values.
  void Creer(const String& ANom, const String& ANationalite, const String& ACode, uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(ANom), TexteArgument(ANationalite), TexteArgument(ACode)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  void ModifierNom(uint32_t ANumeroPays, const String& ANom) override {
    Noter("ModifierNom", {TexteArgument(ANumeroPays), TexteArgument(ANom)});
  }
  void ModifierNationalite(uint32_t ANumeroPays, const String& ANationalitePays) override {
    Noter("ModifierNationalite", {TexteArgument(ANumeroPays), TexteArgument(ANationalitePays)});
  }
  // The code is a quoted text, so its case and leading zeros are seen as they arrived.
  void ModifierCode(uint32_t ANumeroPays, const String& ACodePays) override {
    Noter("ModifierCode", {TexteArgument(ANumeroPays), TexteArgument(ACodePays)});
  }
  void Supprimer(uint32_t ANumeroPays) override { Noter("Supprimer", {TexteArgument(ANumeroPays)}); }
  // The result belongs to the array as a whole; a country that would be refused does not show,
  // since no check is made here.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauPays,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauPays), TexteArgument(AOption)});
    return ResultatDeTest();
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceRegionBU.
struct TServiceRegionBUEnregistreur : virtual IServiceRegionBU {
  // Notes the name alone, in the same form as the town recorder below, so "Creer" with one quoted
  // text can come from either.
  void Creer(const String& ANom, uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(ANom)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  void ModifierNom(uint32_t ANumeroRegion, const String& ANom) override {
    Noter("ModifierNom", {TexteArgument(ANumeroRegion), TexteArgument(ANom)});
  }
  void Supprimer(uint32_t ANumeroRegion) override { Noter("Supprimer", {TexteArgument(ANumeroRegion)}); }
  // Duplicates in the array are noted as received: 5 and 5 give "[5;5;]".
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauRegions,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauRegions), TexteArgument(AOption)});
    return ResultatDeTest();
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceVilleBU.
struct TServiceVilleBUEnregistreur : virtual IServiceVilleBU {
  // Each creation gives 4242 again, so a test that creates two towns cannot tell them apart by
  // number.
  void Creer(const String& ANom, uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(ANom)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  void ModifierNom(uint32_t ANumeroVille, const String& ANom) override {
    Noter("ModifierNom", {TexteArgument(ANumeroVille), TexteArgument(ANom)});
  }
  void Supprimer(uint32_t ANumeroVille) override { Noter("Supprimer", {TexteArgument(ANumeroVille)}); }
  // Works like the region form: array, option, then the shared test result.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauVilles,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauVilles), TexteArgument(AOption)});
    return ResultatDeTest();
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceIdSourceIdentifiant.
struct TServiceIdSourceIdentifiantEnregistreur : virtual IServiceIdSourceIdentifiant {
  void Creer(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASourceIdentifiant, const TypeLoginOffusque& AIdentifiant,
             uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(ANumeroUtilisateur), TexteArgument(ASourceIdentifiant), TexteArgument(AIdentifiant)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  // Takes the same three inputs as Creer but gives no number back, so the two calls differ in the
  // log by name alone.
  void Modifier(uint32_t ANumeroUtilisateur, TypeSrcIdentifiant ASourceIdentifiant,
                const TypeLoginOffusque& AIdentifiant) override {
    Noter("Modifier",
          {TexteArgument(ANumeroUtilisateur), TexteArgument(ASourceIdentifiant), TexteArgument(AIdentifiant)});
  }
  // Works from the number of the record itself, whereas Modifier names the user and the source.
  void Supprimer(uint32_t ANumeroIdSourceIdentifiant) override {
    Noter("Supprimer", {TexteArgument(ANumeroIdSourceIdentifiant)});
  }
  // The array holds user numbers and not record numbers; the source that follows narrows the
  // deletion to one kind of identifier.
  [[nodiscard]] IPtr<IResultat> SupprimerIDSourceIdentifiantDesUtilisateurs(
      std::span<const uint32_t> ANumerosUtilisateurs, TypeSrcIdentifiant ASourceIdentifiant,
      TypeOptionOperationTableau AOption) override {
    Noter("SupprimerIDSourceIdentifiantDesUtilisateurs",
          {TexteArgument(ANumerosUtilisateurs), TexteArgument(ASourceIdentifiant), TexteArgument(AOption)});
    return ResultatDeTest();
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceGestionDoubleAuthentification.
struct TServiceGestionDoubleAuthentificationEnregistreur : virtual IServiceGestionDoubleAuthentification {
  void ModifierMode(uint32_t ANumeroUtilisateur, TypeModeGestionDoubleAuthentification AMode) override {
    Noter("ModifierMode", {TexteArgument(ANumeroUtilisateur), TexteArgument(AMode)});
  }
  void AffecterCodePIN(uint32_t ANumeroUtilisateur, const TypeChaineChiffreeSensible& ACodePIN) override {
    Noter("AffecterCodePIN", {TexteArgument(ANumeroUtilisateur), TexteArgument(ACodePIN)});
  }
  // The new code is the return value and is not noted. It is the shared kMotDePasseDeTest, so a
  // test expects that text and not a row of digits.
  TypeMotDePasseOffusque ReInitialiserCodePIN(uint32_t ANumeroUtilisateur, bool AEffacerSourcesConnexions) override {
    Noter("ReInitialiserCodePIN", {TexteArgument(ANumeroUtilisateur), TexteArgument(AEffacerSourcesConnexions)});
    return TypeMotDePasseOffusque(kMotDePasseDeTest);
  }
  // The order is system label, entered label, system identifier. All three have the same type, and
  // the two operations below use other orders, so check each signature before moving arguments
  // around.
  void CreerSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                  const TypeChaineChiffree& ALibelleSysteme, const TypeChaineChiffree& ALibelleSaisi,
                                  const TypeChaineChiffree& AIdentifiantSysteme) override {
    Noter("CreerSourceConnexionConnue",
          {TexteArgument(ANumeroUtilisateur), TexteArgument(AGenreSource), TexteArgument(ALibelleSysteme),
           TexteArgument(ALibelleSaisi), TexteArgument(AIdentifiantSysteme)});
  }
  // The identifier comes before the entered label here, while the creating and modifying
  // operations put the identifier last.
  void RenommerSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                     const TypeChaineChiffree& AIdentifiantSysteme,
                                     const TypeChaineChiffree& ALibelleSaisi) override {
    Noter("RenommerSourceConnexionConnue", {TexteArgument(ANumeroUtilisateur), TexteArgument(AGenreSource),
                                            TexteArgument(AIdentifiantSysteme), TexteArgument(ALibelleSaisi)});
  }
  // The entered label comes before the system label, the reverse of CreerSourceConnexionConnue. An
  // expected text copied from there has its third and fourth arguments swapped.
  void ModifierSourceConnexionConnue(uint32_t ANumeroUtilisateur, TypeGenreSourceConnexion AGenreSource,
                                     const TypeChaineChiffree& ALibelleSaisi, const TypeChaineChiffree& ALibelleSysteme,
                                     const TypeChaineChiffree& AIdentifiantSysteme) override {
    Noter("ModifierSourceConnexionConnue",
          {TexteArgument(ANumeroUtilisateur), TexteArgument(AGenreSource), TexteArgument(ALibelleSaisi),
           TexteArgument(ALibelleSysteme), TexteArgument(AIdentifiantSysteme)});
  }
  void SupprimerSourceConnexionConnue(uint32_t ANumeroSource) override {
    Noter("SupprimerSourceConnexionConnue", {TexteArgument(ANumeroSource)});
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServicePolitiqueSecurite.
struct TServicePolitiqueSecuriteEnregistreur : virtual IServicePolitiqueSecurite {
  // Numbers and flags are interleaved, and bool and int32_t convert to each other silently, so a
  // shifted argument can still compile. The separate texts for flags and numbers then reveal it,
  // as "true" where a number was expected.
  void CreerPolitiqueSecurite(TypeGenreIndividuAuthentifiable AGenreIndividu, int32_t ATailleMinMotDePasse,
                              TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse,
                              bool AAutoriserReInitialisationMotDePasse, int32_t ANombreJoursDureeMaximumMotDePasse,
                              TypePolitiqueChangementMotDePassePerime APolitiqueChangementMotDePassePerime,
                              bool AAutoriseChoixStrategieDoubleAuth,
                              TypeModesGestionDoubleAuthentification AModesDoubleAuthentification,
                              bool AAutoriserReInitialisationCodePIN, bool AActiverEnvoiCodePINParSMS) override {
    // Ten texts in the order of the signature: the numbers are the second and fifth, the flags the
    // fourth, seventh, ninth and tenth.
    Noter("CreerPolitiqueSecurite",
          {TexteArgument(AGenreIndividu), TexteArgument(ATailleMinMotDePasse),
           TexteArgument(AOptionsGenerationMotDePasse), TexteArgument(AAutoriserReInitialisationMotDePasse),
           TexteArgument(ANombreJoursDureeMaximumMotDePasse), TexteArgument(APolitiqueChangementMotDePassePerime),
           TexteArgument(AAutoriseChoixStrategieDoubleAuth), TexteArgument(AModesDoubleAuthentification),
           TexteArgument(AAutoriserReInitialisationCodePIN), TexteArgument(AActiverEnvoiCodePINParSMS)});
  }
  // The kind of person is the first text in each operation of this recorder, so it tells which
  // policy the change is meant for.
  void ModifierOptionsGenerationMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                           TypeOptionsGenerationMotDePasse AOptionsGenerationMotDePasse) override {
    Noter("ModifierOptionsGenerationMotDePasse",
          {TexteArgument(AGenreIndividu), TexteArgument(AOptionsGenerationMotDePasse)});
  }
  // No lower limit is applied: a length of 0 or below is noted unchanged.
  void ModifierTailleMinMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                   int32_t ATailleMinMotDePasse) override {
    Noter("ModifierTailleMinMotDePasse", {TexteArgument(AGenreIndividu), TexteArgument(ATailleMinMotDePasse)});
  }
  // The duration is a number of days and is noted without conversion: 90 days gives "90".
  void ModifierDureeMaximumMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu, int32_t ANombreJours) override {
    Noter("ModifierDureeMaximumMotDePasse", {TexteArgument(AGenreIndividu), TexteArgument(ANombreJours)});
  }
  void SetPolitiqueChangementMotDePassePerime(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                              TypePolitiqueChangementMotDePassePerime APolitique) override {
    Noter("SetPolitiqueChangementMotDePassePerime", {TexteArgument(AGenreIndividu), TexteArgument(APolitique)});
  }
  void AutoriserReInitialisationMotDePasse(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AAutoriser) override {
    Noter("AutoriserReInitialisationMotDePasse", {TexteArgument(AGenreIndividu), TexteArgument(AAutoriser)});
  }
  // Takes the same types as the Autoriser operations around it, so a call sent to the wrong one
  // shows in the name and not in the arguments.
  void ActiverEnvoiCodePINParSMS(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AActiver) override {
    Noter("ActiverEnvoiCodePINParSMS", {TexteArgument(AGenreIndividu), TexteArgument(AActiver)});
  }
  void AutoriseChoixStrategieDoubleAuth(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                        bool AAutoriseChoixStrategieDoubleAuth) override {
    Noter("AutoriseChoixStrategieDoubleAuth",
          {TexteArgument(AGenreIndividu), TexteArgument(AAutoriseChoixStrategieDoubleAuth)});
  }
  // The set is noted whole, as it was passed; the modes of an earlier call are not added to it.
  void AffecterModesDoubleAuthentification(TypeGenreIndividuAuthentifiable AGenreIndividu,
                                           TypeModesGestionDoubleAuthentification AModes) override {
    Noter("AffecterModesDoubleAuthentification", {TexteArgument(AGenreIndividu), TexteArgument(AModes)});
  }
  void AutoriserReInitialisationCodePIN(TypeGenreIndividuAuthentifiable AGenreIndividu, bool AAutoriser) override {
    Noter("AutoriserReInitialisationCodePIN", {TexteArgument(AGenreIndividu), TexteArgument(AAutoriser)});
  }
  // Notes the kind of person only; the default values that a reset would bring do not appear here.
  void ReInitialiserParDefaut(TypeGenreIndividuAuthentifiable AGenreIndividu) override {
    Noter("ReInitialiserParDefaut", {TexteArgument(AGenreIndividu)});
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceSecurisationCompteBU.
struct TServiceSecurisationCompteBUEnregistreur : virtual IServiceSecurisationCompteBU {
  // With a callback, the failure report reaches it before the account details are turned into
  // text, since the list is built from left to right. The noted text is "callback" or "nil",
  // followed by the details.
  void EnregistrerChoixUtilisateur(const IPtr<ICallbackStatutOperation>& ACallback,
                                   const TypeInfosSecurisationCompte& AInfosSecurisationCompte) override {
    Noter("EnregistrerChoixUtilisateur", {TexteArgument(ACallback), TexteArgument(AInfosSecurisationCompte)});
  }
  void SupprimerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                      uint32_t ANumeroSourceConnexion) override {
    Noter("SupprimerSourceConnexionConnue", {TexteArgument(ACallback), TexteArgument(ANumeroSourceConnexion)});
  }
  // Shares its name with an operation of the user contracts, but its first text is the callback
  // and no user number is passed.
  void AffecterMotDePassePersonnalise(const IPtr<ICallbackStatutOperation>& ACallback,
                                      const TypeMotDePasseOffusque& AMotDePasse) override {
    Noter("AffecterMotDePassePersonnalise", {TexteArgument(ACallback), TexteArgument(AMotDePasse)});
  }
  void ModifierLogin(const IPtr<ICallbackStatutOperation>& ACallback, const TypeLoginOffusque& ALogin) override {
    Noter("ModifierLogin", {TexteArgument(ACallback), TexteArgument(ALogin)});
  }
  // After the callback, the order is source kind, system identifier, entered label, as in
  // RenommerSourceConnexionConnue of the double authentication recorder.
  void RenommerSourceConnexionConnue(const IPtr<ICallbackStatutOperation>& ACallback,
                                     TypeGenreSourceConnexion AGenreSource,
                                     const TypeChaineChiffree& AIdentifiantSysteme,
                                     const TypeChaineChiffree& ALibelleSaisi) override {
    Noter("RenommerSourceConnexionConnue", {TexteArgument(ACallback), TexteArgument(AGenreSource),
                                            TexteArgument(AIdentifiantSysteme), TexteArgument(ALibelleSaisi)});
  }
  // The callback receives both a password and a PIN code whatever the flags say: with both change
  // flags false, the two values still arrive. The flags can be checked in the noted text alone.
  void ModificationMotDePassePINSurDemandeSAV(const IPtr<ICallbackReinitialisationMdpPin>& ACallback,
                                              bool AChangementMotDePasse, bool AChangementCodePIN,
                                              bool ASuppressionSourcesConnexion) override {
    Noter("ModificationMotDePassePINSurDemandeSAV",
          {TexteArgument(ACallback), TexteArgument(AChangementMotDePasse), TexteArgument(AChangementCodePIN),
           TexteArgument(ASuppressionSourcesConnexion)});
  }
  void MettreAJourDateDerniereConnexion(uint32_t ANumeroSourceConnexion) override {
    Noter("MettreAJourDateDerniereConnexion", {TexteArgument(ANumeroSourceConnexion)});
  }
  // The empty braces give an empty list, so TexteAppel would write
  // "DemanderReinitialisationCodePIN()".
  void DemanderReinitialisationCodePIN() override { Noter("DemanderReinitialisationCodePIN", {}); }
  // The callback is the last argument here, not the first as elsewhere in this recorder, so the
  // code has already been turned into text when the callback runs. The check ends with true
  // whatever code was passed.
  void VerifierCodeReinitialisationPIN(const TypeMotDePasseOffusque& ACodeReinit,
                                       const IPtr<ICallbackVerifierCodeReinitialisationPIN>& ACallback) override {
    Noter("VerifierCodeReinitialisationPIN", {TexteArgument(ACodeReinit), TexteArgument(ACallback)});
  }
  // Title and message are both quoted texts, so their order in the log is what shows a swap.
  void CreerNotificationApplicative(const String& ATitre, const String& AMessage, bool AAnalyseSecurite) override {
    Noter("CreerNotificationApplicative",
          {TexteArgument(ATitre), TexteArgument(AMessage), TexteArgument(AAnalyseSecurite)});
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of INotifieurCSBesoinSynchroUTIBaseProduit.
struct TNotifieurCSBesoinSynchroUTIBaseProduitEnregistreur : virtual INotifieurCSBesoinSynchroUTIBaseProduit {
  // The notifications carry no argument, so their name is the whole message, and repeated
  // notifications give one entry each: a test can count them.
  void SurBesoinSynchroUtilisateurs() override { Noter("SurBesoinSynchroUtilisateurs", {}); }
  void SurBesoinSynchroGroupeUtilisateurs() override { Noter("SurBesoinSynchroGroupeUtilisateurs", {}); }
  void SurBesoinSynchroAffectationUtilisateur() override { Noter("SurBesoinSynchroAffectationUtilisateur", {}); }
  void SurBesoinSynchroFamille() override { Noter("SurBesoinSynchroFamille", {}); }
  void SurBesoinSynchroSousFamille() override { Noter("SurBesoinSynchroSousFamille", {}); }
  void SurBesoinSynchroRelationFamille() override { Noter("SurBesoinSynchroRelationFamille", {}); }

 protected:
  // Receives an empty list from each notification above, so an implementation must not read a
  // first argument without checking the size.
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

}  // namespace ql::test
