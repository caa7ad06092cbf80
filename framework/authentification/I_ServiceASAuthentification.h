// The console's login to a controller: the remote service, the records it
// carries, the byte form of the authentication answer and the two
// exceptions the console receives. The password never travels in clear:
// the console answers challenges with the opaque login data encrypted by a
// cipher derived from the login and the password.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

QL_RESOURCESTRING(I_ServiceASAuthentification_RS_EchecAuthentification, u"Identifiant ou mot de passe incorrect")
QL_RESOURCESTRING(I_ServiceASAuthentification_RS_NonAutorise, u"Vos droits sont insuffisants.")

// The comparison rules the controller applies to the login and the
// password, and the random text the console mixes into the password's
// fingerprint.
struct TypeReponseIdentificationUtilisateur {
  // Bit n stands for the TCompareOption of value n.
  uint32_t ModeComparaisonLogin = 0;
  uint32_t ModeComparaisonMotDePasse = 0;
  String AleaPourEmpreinteMotDePasse;
};
QL_ARTICLE(TypeReponseIdentificationUtilisateur, ModeComparaisonLogin, ModeComparaisonMotDePasse,
           AleaPourEmpreinteMotDePasse)

struct TypeReponseAuthentificationASUtilisateur {
  uint32_t IdentUtilisateur = 0;
  bool NecessiteCreationSuperAdministrateur = false;
  // Encrypts the session's later exchanges.
  std::vector<uint8_t> SecretChiffrement;

  friend bool operator==(const TypeReponseAuthentificationASUtilisateur&,
                         const TypeReponseAuthentificationASUtilisateur&) = default;
};
QL_ARTICLE(TypeReponseAuthentificationASUtilisateur, IdentUtilisateur, NecessiteCreationSuperAdministrateur,
           SecretChiffrement)

// The special unlock mode of a hosted controller: none, hosted by the
// maker, hosted by an academy.
QL_ENUMERATION(TypeModeDeverrouillageSpecialHebergement, MDSH_Aucun, MDSH_Quorlane, MDSH_Academie)

QL_ENUMERATION(TypeEtatBaseUtilisateurPrete, EBUP_Prete, EBUP_NonConnecte, EBUP_EnAttente)

// Bytes 0-3 the identifier (little-endian), byte 4 the flag (1 or 0), then
// the secret.
std::vector<uint8_t> EncoderReponseAuthentification(const TypeReponseAuthentificationASUtilisateur& AReponse);
// Resets AReponse, then answers false for fewer than 5 bytes; otherwise
// fills it (any flag byte but 0 reads true) and answers true.
bool DecoderReponseAuthentification(const std::vector<uint8_t>& AOctets,
                                    TypeReponseAuthentificationASUtilisateur& AReponse);

// A refused login: the message given, or the default one when it is empty.
class ESAEchecAuthentification : public EExceptionSerialisable {
  QL_CLASSE_EXCEPTION_SERIALISABLE(ESAEchecAuthentification, EExceptionSerialisable)

 public:
  explicit ESAEchecAuthentification(String AMessage = String());
};

// The user's rights do not allow the console: always the same message.
class ESANonAutorise : public EExceptionSerialisable {
  QL_CLASSE_EXCEPTION_SERIALISABLE(ESANonAutorise, EExceptionSerialisable)

 public:
  // The message argument is there for the instantiator; it is not used.
  explicit ESANonAutorise(const String& AMessage = String());
};

struct IServiceASAuthentification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E6BA4750-96AE-41A4-82CA-DEC121981AD6}");

  virtual std::vector<uint8_t> AuthentificationNecessaire(bool ACasHeberge,
                                                          std::vector<uint8_t>& ADonneesOpaques) = 0;
  // Opaque login data handed back in the next calls; empty when the console
  // may not authenticate for the moment.
  virtual std::vector<uint8_t> InitialiserLogin() = 0;
  virtual TypeReponseIdentificationUtilisateur IdentifierUtilisateur(
      std::vector<uint8_t>& ADonneesOpaquesLogin, const std::vector<uint8_t>& AReponseDefiIdentification) = 0;
  // Empty for a refusal; otherwise the encrypted byte form of a
  // TypeReponseAuthentificationASUtilisateur.
  virtual std::vector<uint8_t> AuthentifierUtilisateur(std::vector<uint8_t>& ADonneesOpaquesLogin,
                                                       const std::vector<uint8_t>& AReponseDefiAuthentification) = 0;
  // Opens the session; false with a refusal message otherwise.
  [[nodiscard]] virtual bool SeLoguer(const std::vector<uint8_t>& ADonneesOpaquesLogin, String& AJetonObtenu,
                                      String& AMessageRefus) = 0;
  virtual TypeModeDeverrouillageSpecialHebergement GetModeDeverrouillageSpecialHebergement() = 0;
  virtual TypeEtatBaseUtilisateurPrete BaseUtilisateursPrete() = 0;
};
QL_SERVICE_INVOCABLE(IServiceASAuthentification,
                     (AuthentificationNecessaire, "ACasHeberge, out ADonneesOpaques"),
                     (InitialiserLogin),
                     (IdentifierUtilisateur, "ADonneesOpaquesLogin, AReponseDefiIdentification"),
                     (AuthentifierUtilisateur, "ADonneesOpaquesLogin, AReponseDefiAuthentification"),
                     (SeLoguer, "ADonneesOpaquesLogin, AJetonObtenu, out AMessageRefus"),
                     (GetModeDeverrouillageSpecialHebergement),
                     (BaseUtilisateursPrete))

struct IServiceASAuthentificationAsync : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{CBE70F9F-4E55-498E-AD3E-AC1A1B5E093A}");
  // Ends the console's session.
  virtual void SeDeloguer() = 0;
};
QL_SERVICE_INVOCABLE(IServiceASAuthentificationAsync, (SeDeloguer))

}  // namespace ql
