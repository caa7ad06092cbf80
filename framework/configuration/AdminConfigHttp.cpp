/*
 * Translates between the platform layer's UTF-8 entries for URL reservations and certificate
 * bindings and the String records shown to a user, and turns error codes into exceptions.
 * Construction sets the capability flags that later calls read: without the HTTP API, listings are
 * empty and changes fail with ERROR_NOT_SUPPORTED. Listings walk an index until the configuration
 * reports no more items. The port check builds on the binding listing, then reopens each matching
 * binding's store to judge its certificate. The SDDL sentences need no TAdminConfigHttp object.
 */
#include "framework/configuration/AdminConfigHttp.h"

#include <algorithm>

#include "framework/application/DossiersApplication.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/configuration/VerificationCertificatTLS.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_RestrictionsApiWindows.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/Sddl.h"

namespace ql {

namespace {

constexpr char16_t kNomMagasinParDefautHttp[] = u"MY";

// APattern must take the subject, the code, then the system's text for that code, in that order,
// as the _SDS strings do.
[[noreturn]] void LeverEchecConfigurationHttp(TPatternVerifie<String, int32_t, String> APattern, const String& ASujet,
                                              int32_t ACode) {
  throw Exception(Format(APattern, ASujet, ACode, MessageSystemeErreur(ACode)));
}

// Shared by both listings: a code other than success or end of items abandons the listing, and the
// entries already read are lost with it.
[[noreturn]] void LeverInterrogationHttpEchouee(int32_t ACode) {
  throw CreerExceptionErreurWindowsRes(AdminConfigHttp_RS_InterrogationEchouee_DS, ACode, u"");
}

// Form 1 of the server names in the sort order: "+" first, "*" last.
int RangServeurReservation(const String& AServeur) {
  if (AServeur == u"+") return 0;
  if (AServeur == u"*") return 2;
  return 1;
}

// AFrom replaced by ATo at its first occurrence, without regard to case.
String RemplacerPremierSansCasse(const String& ATexte, StringView ADe, StringView AVers) {
  String minuscules = ATexte;
  for (char16_t& c : minuscules) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  const std::size_t position = minuscules.find(ADe);
  if (position == String::npos) return ATexte;
  return ATexte.substr(0, position) + String(AVers) + ATexte.substr(position + ADe.size());
}

// The sentence of one entry: allowed and denied forms by mask.
String PhraseEntreeSddl(const platform::TEntreeSddl& AEntree) {
  const std::optional<std::string> compte = platform::NomCompteSid(AEntree.Sid);
  // A SID without a known account name is shown as it stands, so the sentence still has a subject.
  const String nom = Utf8VersString(compte ? *compte : AEntree.Sid);
  // The mask is compared whole, not bit by bit, so any value but these four raises. The exception
  // also leaves LireDroitsSddl, and SddlEnClair then gives no sentence at all, even for entries
  // already told.
  switch (AEntree.Masque) {
    case platform::kDroitGenericRead:
      return AEntree.Refus ? Format(AdminConfigHttp_RS_NePeutPasLire_S, nom) : Format(AdminConfigHttp_RS_PeutLire_S, nom);
    case platform::kDroitGenericAll:
      return AEntree.Refus ? Format(AdminConfigHttp_RS_NePeutNiEcouterNiDeleguer_S, nom)
                           : Format(AdminConfigHttp_RS_PeutEcouterEtDeleguer_S, nom);
    case platform::kDroitGenericExecute:
      return AEntree.Refus ? Format(AdminConfigHttp_RS_NePeutPasEcouter_S, nom)
                           : Format(AdminConfigHttp_RS_PeutEcouter_S, nom);
    case platform::kDroitGenericWrite:
      return AEntree.Refus ? Format(AdminConfigHttp_RS_NePeutPasDeleguer_S, nom)
                           : Format(AdminConfigHttp_RS_PeutDeleguer_S, nom);
    default: throw Exception(ChargerChaineRessource(AdminConfigHttp_RS_MasqueInconnu));
  }
}

String LireDroitsSddl(const String& ASddl) {
  const platform::TDescripteurSddl descripteur =
      AppelerPlateforme([&] { return platform::LireSddl(StringVersUtf8(ASddl)); });
  // Absent and null DACLs get their own texts before the entries are looked at. A null DACL
  // restricts no one under Windows rules, whereas one that is present but has no entries passes
  // through the loop and gives an empty text.
  if (!descripteur.AvecDacl) return ChargerChaineRessource(AdminConfigHttp_RS_AucunDroit);
  if (descripteur.DaclNulle) return ChargerChaineRessource(AdminConfigHttp_RS_DroitsIllimites);
  String texte;
  for (const platform::TEntreeSddl& entree : descripteur.Entrees) AjouterLigne(texte, PhraseEntreeSddl(entree));
  return texte;
}

// The local machine's store of a binding ("MY" when it names none).
IPtr<IMagasinCertificats> MagasinDeLiaison(const TypeLiaisonCertificat& ALiaison) {
  return OuvrirMagasinCertificats(ALiaison.NomMagasin.empty() ? StringView(kNomMagasinParDefautHttp) : ALiaison.NomMagasin,
                                  true);
}

}  // namespace

String DossierConfigurationServeurHttp() { return TPath::Combine({DossierDonneesMachine(), kNomDossierSociete}); }

TypeReservationUrl TypeReservationUrl::DepuisEntree(const platform::TReservationUrlHttp& AEntree) {
  TypeReservationUrl reservation;
  reservation.PrefixeUrl = Utf8VersString(AEntree.Prefixe);
  reservation.Sddl = Utf8VersString(AEntree.Sddl);
  // The reset after a failed parse makes sure no half-filled parts reach the comparator. The raw
  // prefix is kept, so such a reservation can still be shown and deleted.
  if (!reservation.PrefixeUrlDecompose.TrySetUrlComplete(reservation.PrefixeUrl))
    reservation.PrefixeUrlDecompose = TypeUrlDecomposee();
  return reservation;
}

// PrefixeUrlDecompose is not sent, so changing only the parsed parts has no effect on the
// configuration.
platform::TReservationUrlHttp TypeReservationUrl::VersEntree() const {
  return {StringVersUtf8(PrefixeUrl), StringVersUtf8(Sddl)};
}

// The three display strings stay empty here; MajChampsCalcules must run before they are used.
TypeLiaisonCertificat TypeLiaisonCertificat::DepuisEntree(const platform::TLiaisonCertificatHttp& AEntree) {
  TypeLiaisonCertificat liaison;
  liaison.MasqueReseau = AEntree.Adresse;
  liaison.Hote = Utf8VersString(AEntree.Hote);
  liaison.EmpreinteCertificat = AEntree.Empreinte;
  liaison.AppId = TGUID::DepuisOctets(AEntree.AppId);
  liaison.NomMagasin = Utf8VersString(AEntree.NomMagasin);
  return liaison;
}

platform::TLiaisonCertificatHttp TypeLiaisonCertificat::VersEntree() const {
  // These values fill the entry by position, so their order must follow the members of
  // TLiaisonCertificatHttp.
  return {MasqueReseau, StringVersUtf8(Hote), EmpreinteCertificat, AppId.EnOctets(), StringVersUtf8(NomMagasin)};
}

void TypeLiaisonCertificat::MajChampsCalcules() {
  const uint16_t famille = platform::FamilleAdresse(MasqueReseau);
  const bool ip = famille == platform::kFamilleIPv4 || famille == platform::kFamilleIPv6;
  StrPortTcp = ip ? Format(u"%d", int32_t{platform::PortAdresse(MasqueReseau)}) : String();
  if (!Hote.empty()) {
    StrHote = Hote;
  } else {
    // The port is cleared in a copy because MasqueReseau must keep it: it is part of what
    // identifies the binding when it is deleted.
    platform::TAdresseSocket sansPort = MasqueReseau;
    platform::DefinirPortAdresse(sansPort, 0);
    try {
      const std::vector<uint8_t> octets = platform::OctetsAdresse(sansPort);
      const bool nulle = std::all_of(octets.begin(), octets.end(), [](uint8_t o) { return o == 0; });
      if (famille == platform::kFamilleIPv4)
        StrHote = nulle ? ChargerChaineRessource(AdminConfigHttp_RS_HoteDefautIPv4)
                        : ChargerChaineRessource(AdminConfigHttp_RS_MasqueReseauIPv4) + u" " +
                              SockAddrEnChaine(VerifierFamilleIPv4(sansPort));
      else if (famille == platform::kFamilleIPv6)
        StrHote = nulle ? ChargerChaineRessource(AdminConfigHttp_RS_HoteDefautIPv6)
                        : ChargerChaineRessource(AdminConfigHttp_RS_MasqueReseauIPv6) + u" " +
                              SockAddrEnChaine(VerifierFamilleIPv6(sansPort));
      else
        StrHote = ChargerChaineRessource(AdminConfigHttp_RS_MasqueReseau) + u" " + SockAddrEnChaine(sansPort);
    } catch (const Exception&) {
      // The Exception stops here and becomes display text, so that one such address does not end a
      // whole listing.
      StrHote = ChargerChaineRessource(AdminConfigHttp_RS_MasqueReseauInvalide);
    }
  }
  // A store that cannot be opened is the caller's failure; a thumbprint of a
  // length no store knows finds nothing.
  const IPtr<IMagasinCertificats> magasin = MagasinDeLiaison(*this);
  // The store is already open at this point, so a bad store name raises whatever the thumbprint.
  // An empty thumbprint skips the search and gets the same "introuvable" text as a certificate
  // missing from the store.
  const std::size_t longueur = EmpreinteCertificat.size();
  const IPtr<ICertificat> certificat =
      longueur == 16 || longueur == 20 || longueur == 32 ? magasin->ParEmpreinte(EmpreinteCertificat) : nullptr;
  ObjetCertificat = certificat ? certificat->NomSujet(CERT_SIMPLE_NAME_STR)
                               : Format(AdminConfigHttp_RS_CertificatIntrouvable_S,
                                        TableauOctetsEnHexa(EmpreinteCertificat, true));
}

int TComparateurReservationsUrl::Compare(const TypeReservationUrl& A, const TypeReservationUrl& B) const {
  const TypeUrlDecomposee& a = A.PrefixeUrlDecompose;
  const TypeUrlDecomposee& b = B.PrefixeUrlDecompose;
  if (a.Https != b.Https) return a.Https ? -1 : 1;
  const int rangA = RangServeurReservation(a.NomServeur);
  const int rangB = RangServeurReservation(b.NomServeur);
  if (rangA != rangB) return rangA < rangB ? -1 : 1;
  // Names need comparing only in the middle rank: rank 0 is "+" alone and rank 2 is "*" alone, so
  // equal ranks there mean equal names.
  if (rangA == 1) {
    if (const int c = a.NomServeur.compare(b.NomServeur)) return c < 0 ? -1 : 1;
  }
  // Ports compare as numbers, so 80 comes before 443; as text it would come after.
  if (a.PortTcp != b.PortTcp) return a.PortTcp < b.PortTcp ? -1 : 1;
  if (const int c = a.ParamUrl.compare(b.ParamUrl)) return c < 0 ? -1 : 1;
  if (const int c = a.ExtraInfo.compare(b.ExtraInfo)) return c < 0 ? -1 : 1;
  return 0;
}

TAdminConfigHttp::TAdminConfigHttp() : TAdminConfigHttp(DossierConfigurationServeurHttp()) {}

TAdminConfigHttp::TAdminConfigHttp(const String& ADossier) : FConfiguration(StringVersUtf8(ADossier)) {
  Initialiser();
}

// Leaves at most one of FSansSupportHttpApi, FAccesRefuse and FHttpInitializeOk set. The address
// family flags are filled before the early return, so they hold even without the HTTP API.
void TAdminConfigHttp::Initialiser() {
  FWSAStartupOk = true;
  FSupporteSni = !RestrictionsApiWindows().SansSupportSni;
  FIpV4Actif = platform::FamilleDisponible(platform::kFamilleIPv4);
  FIpV6Actif = platform::FamilleDisponible(platform::kFamilleIPv6);
  if (RestrictionsApiWindows().SansSupportHttpApi) {
    FSansSupportHttpApi = true;
    return;
  }
  // A refused write is recorded, not raised, so the object can still be built and used for
  // reading. Another error leaves the constructor as an exception, and no object exists.
  const int32_t code = FConfiguration.VerifierAccesEcriture();
  if (code == platform::ERROR_ACCESS_DENIED)
    FAccesRefuse = true;
  else if (code != platform::ERROR_SUCCESS)
    throw CreerExceptionErreurWindowsRes(AdminConfigHttp_RS_ConnexionEchouee_DS, code, u"");
  else
    FHttpInitializeOk = true;
}

// Tries to add first and looks for the cause only on ERROR_ALREADY_EXISTS, to name the prefix that
// stands in the way. If neither lookup finds it, the general message with the code is raised, so a
// failure is never silent.
void TAdminConfigHttp::CreerReservation(const TypeReservationUrl& AReservation) {
  const int32_t code = FSansSupportHttpApi ? platform::ERROR_NOT_SUPPORTED
                                           : FConfiguration.AjouterReservation(AReservation.VersEntree());
  if (code == platform::ERROR_ALREADY_EXISTS) {
    String prefixe = AReservation.PrefixeUrl;
    if (!prefixe.ends_with(u'/')) prefixe += u'/';
    if (PrefixeUrlDejaReserve(prefixe)) throw Exception(Format(AdminConfigHttp_RS_PrefixeDejaReserve_S, prefixe));
    for (const String& autre : {RemplacerPremierSansCasse(prefixe, u"http:", u"https:"),
                                RemplacerPremierSansCasse(prefixe, u"https:", u"http:")}) {
      if (autre != prefixe && PrefixeUrlDejaReserve(autre))
        throw Exception(Format(AdminConfigHttp_RS_PrefixeAutreSchemaReserve_SS, prefixe, autre));
    }
  }
  if (code != platform::ERROR_SUCCESS)
    LeverEchecConfigurationHttp(AdminConfigHttp_RS_ReservationEchouee_SDS, AReservation.PrefixeUrl, code);
}

void TAdminConfigHttp::SupprimerReservation(const TypeReservationUrl& AReservation) {
  // Only the prefix identifies the reservation to delete; its Sddl is not looked at.
  const int32_t code = FSansSupportHttpApi ? platform::ERROR_NOT_SUPPORTED
                                           : FConfiguration.SupprimerReservation(StringVersUtf8(AReservation.PrefixeUrl));
  if (code != platform::ERROR_SUCCESS)
    LeverEchecConfigurationHttp(AdminConfigHttp_RS_SuppressionReservationEchouee_SDS, AReservation.PrefixeUrl, code);
}

std::vector<TypeReservationUrl> TAdminConfigHttp::ListerReservationsUrl() {
  std::vector<TypeReservationUrl> reservations;
  if (FSansSupportHttpApi) return reservations;
  for (std::size_t index = 0;; ++index) {
    platform::TReservationUrlHttp entree;
    const int32_t code = FConfiguration.ReservationParIndex(index, entree);
    // The end of the items is the normal way out, also for an empty configuration, where it comes
    // at index 0.
    if (code == platform::ERROR_NO_MORE_ITEMS) return reservations;
    if (code != platform::ERROR_SUCCESS) LeverInterrogationHttpEchouee(code);
    reservations.push_back(TypeReservationUrl::DepuisEntree(entree));
  }
}

void TAdminConfigHttp::TrierListeReservationsUrl(std::vector<TypeReservationUrl>& AListe) {
  // std::sort is not stable, so reservations that compare equal may change places.
  std::sort(AListe.begin(), AListe.end(), TComparateurReservationsUrl());
}

// On failure the message names the certificate by ObjetCertificat, which is blank unless
// MajChampsCalcules ran or the caller filled it.
void TAdminConfigHttp::CreerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison) {
  const platform::TLiaisonCertificatHttp entree = ALiaison.VersEntree();
  const int32_t code = FSansSupportHttpApi      ? platform::ERROR_NOT_SUPPORTED
                       : ALiaison.Hote.empty() ? FConfiguration.AjouterLiaisonIp(entree)
                                               : FConfiguration.AjouterLiaisonSni(entree);
  if (code != platform::ERROR_SUCCESS)
    LeverEchecConfigurationHttp(AdminConfigHttp_RS_CreationLiaisonEchouee_SDS, ALiaison.ObjetCertificat, code);
}

void TAdminConfigHttp::SupprimerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison) {
  // The key differs by kind: address and port for an IP binding, host name and port for a
  // host-name one. Hote must therefore be unchanged since the listing, or the wrong kind is looked
  // for.
  const int32_t code =
      FSansSupportHttpApi ? platform::ERROR_NOT_SUPPORTED
      : ALiaison.Hote.empty()
          ? FConfiguration.SupprimerLiaisonIp(ALiaison.MasqueReseau)
          : FConfiguration.SupprimerLiaisonSni(StringVersUtf8(ALiaison.Hote), platform::PortAdresse(ALiaison.MasqueReseau));
  if (code != platform::ERROR_SUCCESS)
    LeverEchecConfigurationHttp(AdminConfigHttp_RS_SuppressionLiaisonEchouee_SDS, ALiaison.ObjetCertificat, code);
}

std::vector<TypeLiaisonCertificat> TAdminConfigHttp::ListerLiaisonsCertificats() {
  std::vector<TypeLiaisonCertificat> liaisons;
  if (FSansSupportHttpApi) return liaisons;
  // One loop serves both kinds of binding, with the reading call passed in; each run restarts at
  // index 0 and appends to the same list. Its return ends only that run, not the method.
  const auto lister = [&](auto ALireEntree) {
    for (std::size_t index = 0;; ++index) {
      platform::TLiaisonCertificatHttp entree;
      const int32_t code = ALireEntree(index, entree);
      if (code == platform::ERROR_NO_MORE_ITEMS) return;
      if (code != platform::ERROR_SUCCESS) LeverInterrogationHttpEchouee(code);
      liaisons.push_back(TypeLiaisonCertificat::DepuisEntree(entree));
      // Computed on the stored element, and a store that cannot be opened ends the whole listing
      // with an exception.
      liaisons.back().MajChampsCalcules();
    }
  };
  if (FSupporteSni)
    lister([&](std::size_t AIndex, platform::TLiaisonCertificatHttp& AEntree) {
      return FConfiguration.LiaisonSniParIndex(AIndex, AEntree);
    });
  lister([&](std::size_t AIndex, platform::TLiaisonCertificatHttp& AEntree) {
    return FConfiguration.LiaisonIpParIndex(AIndex, AEntree);
  });
  return liaisons;
}

// Stops at the first invalid binding of the port, so later ones are not examined. Bindings of
// other ports are not judged, but they are still listed, so a store of theirs that cannot be
// opened raises here too.
void TAdminConfigHttp::VerifierLiaisonsCertificatsAveclePort(uint16_t APortTcp) {
  const String port = Format(u"%d", int32_t{APortTcp});
  bool trouvee = false;
  for (const TypeLiaisonCertificat& liaison : ListerLiaisonsCertificats()) {
    if (liaison.StrPortTcp != port) continue;
    trouvee = true;
    try {
      // A certificate no longer in the store comes back null and is refused by the first test of
      // VerifierCertificatServeurTLS.
      VerifierCertificatServeurTLS(MagasinDeLiaison(liaison)->ParEmpreinte(liaison.EmpreinteCertificat));
    } catch (Exception& e) {
      // The message gains the host and port, then the same exception goes on: catching by
      // reference and the bare throw keep its actual type.
      e.SetMessage(Format(AdminConfigHttp_RS_LiaisonInvalide_SSS, liaison.StrHote, liaison.StrPortTcp, e.Message()));
      throw;
    }
  }
  if (!trouvee) throw Exception(Format(AdminConfigHttp_RS_AucuneLiaison_D, int32_t{APortTcp}));
}

String TAdminConfigHttp::SddlEnClair(const String& ASddl, bool AInclureSddl) {
  String texte;
  try {
    texte = LireDroitsSddl(ASddl);
  } catch (const Exception&) {
    texte.clear();
  }
  // Added even when the rights could not be read; the text then starts with the two line breaks
  // and the raw SDDL remains visible.
  if (AInclureSddl) texte += u"\r\n\r\n" + Format(AdminConfigHttp_RS_Sddl_S, ASddl);
  return texte;
}

// Gives one text per reservation in the same order, empty ones included, so an index is good for
// both lists.
std::vector<String> TAdminConfigHttp::DroitsEnClair(const std::vector<TypeReservationUrl>& AReservations,
                                                    bool AInclureSddl) {
  std::vector<String> textes;
  textes.reserve(AReservations.size());
  for (const TypeReservationUrl& reservation : AReservations) textes.push_back(SddlEnClair(reservation.Sddl, AInclureSddl));
  return textes;
}

// Only PrefixeUrl is used for the search. Any error code, not just a missing entry, gives false
// and leaves AReservation untouched.
bool TAdminConfigHttp::ChercherReservationParPrefixe(TypeReservationUrl& AReservation) {
  if (FSansSupportHttpApi) return false;
  platform::TReservationUrlHttp entree;
  if (FConfiguration.ReservationExacte(StringVersUtf8(AReservation.PrefixeUrl), entree) != platform::ERROR_SUCCESS)
    return false;
  AReservation = TypeReservationUrl::DepuisEntree(entree);
  return true;
}

// Searches with a temporary record because the lookup overwrites its argument when it succeeds.
bool TAdminConfigHttp::PrefixeUrlDejaReserve(const String& APrefixe) {
  TypeReservationUrl reservation;
  reservation.PrefixeUrl = APrefixe;
  return ChercherReservationParPrefixe(reservation);
}

}  // namespace ql
