// The controller's store of PIN reset codes. A code is 6 characters drawn
// from "23456789" by the system's cryptographic generator, kept obfuscated,
// valid 30 minutes on the injected tick clock; it is mailed to the address
// it was asked for, in an HTML mail showing the product's logo (a program
// resource chosen by the product at creation). Requests stay in order of
// creation until they expire, used up or not. Main thread.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/logins/I_GestionReinitialisationsCodePIN.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/HeureLocale.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(GestionReinitialisationsCodePIN_RS_Objet, u"Code de réinitialisation de votre code PIN")
QL_RESOURCESTRING(GestionReinitialisationsCodePIN_RS_Consigne,
                  u"Pour pouvoir réinitialiser votre code PIN, saisissez le code ci-dessous dans la fenêtre de "
                  u"réinitialisation du code PIN.")
QL_RESOURCESTRING(GestionReinitialisationsCodePIN_RS_Expiration_DS,
                  u"Ce code expire %d minutes après son émission, soit le %s")
QL_RESOURCESTRING(GestionReinitialisationsCodePIN_RS_DateExpiration,
                  u"%.2d/%.2d/%.4d à %.2d:%.2d:%.2d")
QL_RESOURCESTRING(GestionReinitialisationsCodePIN_RS_LibelleCode, u"Code de réinitialisation :")
QL_RESOURCESTRING(GestionReinitialisationsCodePIN_RS_EnvoiAutomatique_S,
                  u"Envoyé automatiquement par %s. Merci de ne pas y répondre.")
QL_RESOURCESTRING(GestionReinitialisationsCodePIN_RS_Motif_S,
                  u"Vous recevez cet e-mail car vous avez fait une demande de réinitialisation de votre code PIN "
                  u"pour vous connecter à %s depuis un appareil non enregistré.")
QL_RESOURCESTRING(GestionReinitialisationsCodePIN_RS_Avertissement,
                  u"Si vous n'êtes pas à l'origine de cette action, nous vous conseillons de modifier au plus vite "
                  u"vos identifiants et de prévenir votre administrateur.")

// How long a code stays valid, and its length and characters.
inline constexpr int64_t kValiditeCodeReinitialisationPINMs = 1800000;
inline constexpr int32_t kLongueurCodeReinitialisationPIN = 6;
// The Content-ID of the logo in the mail, which its HTML names "cid:logoProduit".
inline constexpr StringView kIdLogoCourrierReinitialisationPIN = u"logoProduit";

class TGestionReinitialisationsCodePIN : public TImplemente<TObjetInterfacable, IGestionReinitialisationsCodePIN> {
  QL_CLASSE(TGestionReinitialisationsCodePIN, TObjetInterfacable)

 public:
  // AHorloge: the tick clock (nil: the system's); AHorlogeUtc: the date
  // shown in the mail (empty: the system's).
  TGestionReinitialisationsCodePIN(IPtr<IGestionEnvoiMail> AEnvoiMail,
                                   IPtr<IInformationApplication> AInformation, IPtr<IHorlogeTicks> AHorloge = nullptr,
                                   THorlogeUtc AHorlogeUtc = {});

  void DemanderCodeReinitialisation(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                    const String& AAdresseMail) override;
  [[nodiscard]] bool VerifierCodeReinitialisation(uint8_t AGenreUtilisateur, uint32_t AIdentUtilisateur,
                                                  const String& AAdresseMail, const TypeMotDePasseOffusque& ACode,
                                                  bool AInvalider) override;

  // The logo resource chosen for a product.
  static StringView NomLogoProduit(TypeProduitQuorlane AProduit);
  const String& GetNomLogo() const { return FNomLogo; }

 private:
  // Drops the leading requests already expired at ATicks.
  void RetirerDemandesExpirees(int64_t ATicks);
  // The finished mail carrying ACode to AAdresseMail.
  std::unique_ptr<TEnvoiCourriersHtml> ComposerCourrier(const String& AAdresseMail, StringView ACode);

  IPtr<IGestionEnvoiMail> FEnvoiMail;
  IPtr<IInformationApplication> FInformation;
  IPtr<IHorlogeTicks> FHorloge;
  THorlogeUtc FHorlogeUtc;
  String FNomLogo;
  std::vector<TypeDemandeReinitialisationPIN> FDemandes;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
