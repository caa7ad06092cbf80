// What a client sends to log in: the delegated-login bytes decoded into
// records (CAS ticket, WS-Federation token, SAML response), and the login
// request that the controller carries from one login step to the next inside
// an opaque block (GestionDonneesLogin.h).
//
// The delegated-login bytes come from clients: every length is checked
// against the bytes left before anything is allocated, a ticket is bounded
// by kTailleMaxJetonDataLogin, and bytes left after a SAML record are
// refused.
#pragma once

#include <cstdint>
#include <span>

#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_GenreClientMetier.h"
#include "framework/authentification/Type_DelegationAuthentification.h"
#include "framework/authentification/Type_MethodesDeLogin.h"
#include "framework/base/Chaine.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// The largest obfuscated ticket (or token) a client may send in its
// delegated-login bytes; a SAML token signed by a provider stays far below.
inline constexpr size_t kTailleMaxJetonDataLogin = size_t{1} << 20;

// A CAS login: the ticket, already obfuscated by the client, and the
// delegation parameter set the client used.
struct TypeDataLoginCas {
  TypeLoginOffusque TicketCas;
  TGUID IdParametresDelegation{};

  // The first 16 bytes are the GUID in network order (the first three
  // groups big-endian, as RFC 4122 writes them), the others the ticket's
  // obfuscated bytes as they are (empty comparison mode). Fewer than 16
  // bytes, or a ticket over kTailleMaxJetonDataLogin, raise
  // EArgumentOutOfRangeException "Argument hors limites".
  static TypeDataLoginCas Create(std::span<const uint8_t> AOctets);
};

// A WS-Federation login: the same with the SAML token.
struct TypeDataLoginWsFed {
  TypeLoginOffusque JetonSaml;
  TGUID IdParametresDelegation{};

  // As TypeDataLoginCas::Create, but the GUID is in its in-memory layout
  // (the first three groups little-endian).
  static TypeDataLoginWsFed Create(std::span<const uint8_t> AOctets);
};

// A SAML login: the provider's response, its signature and algorithm.
struct TypeDataLoginSaml {
  String Reponse;
  String Signature;
  String SigAlg;
  TGUID IdParametresDelegation{};

  // Read with the binary formatter: a byte array whose first 16 bytes are
  // the GUID (fewer raise EArgumentException "Argument non valide"), then
  // the three texts. A length past the end, a cut stream or bytes left over
  // raise EReadError.
  static TypeDataLoginSaml Create(std::span<const uint8_t> AOctets);
};

// Which base of a service the client asks for.
QL_ENUMERATION(TypeGenreBaseDemandee, GBD_Nul, GBD_BasePubliee, GBD_BaseAnneePrecedente, GBD_BaseArchive,
               GBD_BaseSauvegarde, GBD_BaseLocaleClient, GBD_BaseSnapshot)

// A client's login request, carried between the login steps.
struct TypeDonneesClientLogin {
  String NomCanal;       // the channel the client came in by
  TGUID IdPasserelle{};  // the gateway (relay) it came through
  TGUID IdSource{};      // the client's own interlocutor
  TypeGenreApplicationQuorlane GenreClient{};
  TypeProduitQuorlane GenreProduit{};
  TypeGenreClientMetier GenreClientMetier = GCM_ZTB;
  String GUIDService;  // the service the client logs into
  TypeModeDeLogin ModeDeLogin{};
  TypeMethodeDeLogin MethodeDeLogin{};
  TypeGenreBaseDemandee GenreBaseDemandee = GBD_Nul;
  String IdentifiantBase;
  uint8_t GenreUtilisateur = 0;  // filled once the user is identified
  uint32_t IdentUtilisateur = 0;  // in the requested base
  uint32_t IdentUtilisateurAnneePublication = 0;  // in the published base
  uint32_t IdentServeurDonnees = 0;
  uint32_t IdChiffreurDefiAuth = 0;  // the cipher of the authentication challenge
  // Set once the client proved who it is (the own method's authentication,
  // or a delegated method's checked assertion); only then may the last step
  // open a session. Travels inside the opaque block only, which the client
  // can neither read nor alter.
  bool Authentifie = false;

  // Copies the arguments; the trade is GCM_VIESCOLAIRE for the two school
  // life products, GCM_ZTB otherwise; user kind, user numbers and challenge
  // cipher are 0, and the request is not authenticated.
  static TypeDonneesClientLogin Create(const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdSource,
                                       TypeGenreApplicationQuorlane AGenreClient, TypeProduitQuorlane AGenreProduit,
                                       const String& AGUIDService, TypeModeDeLogin AModeDeLogin,
                                       TypeMethodeDeLogin AMethodeDeLogin, TypeGenreBaseDemandee AGenreBaseDemandee,
                                       const String& AIdentifiantBase, uint32_t AIdentServeurDonnees);

  friend bool operator==(const TypeDonneesClientLogin&, const TypeDonneesClientLogin&) = default;
};
// Its remote form (a support party hands it in for the login by token):
// every field but Authentifie, which the controller alone sets.
QL_ARTICLE(TypeDonneesClientLogin, NomCanal, IdPasserelle, IdSource, GenreClient, GenreProduit, GenreClientMetier,
           GUIDService, ModeDeLogin, MethodeDeLogin, GenreBaseDemandee, IdentifiantBase, GenreUtilisateur,
           IdentUtilisateur, IdentUtilisateurAnneePublication, IdentServeurDonnees, IdChiffreurDefiAuth)

}  // namespace ql
