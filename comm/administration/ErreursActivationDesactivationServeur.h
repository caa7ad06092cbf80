// The errors of putting a server into service or out of it. Each carries a
// message, a title (may be empty) and whether it is recoverable: the side
// that asked for the transition may correct its context and ask again
// (GererErreur). They cross a remote call with their class and fields:
// after the message, the title, then the recoverable flag, then what a
// class adds.
#pragma once

#include <cstdint>

#include "data/administration/Type_ContextesServeurDonnees.h"
#include "data/sessions/I_GestionSessionsUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/resultats/ExceptionSerialisable.h"

namespace ql {

QL_RESOURCESTRING(ErreursActivationDesactivationServeur_RS_ApplicationsConnectees_DS,
                  u"%d applications %s sont connectées.")
QL_RESOURCESTRING(ErreursActivationDesactivationServeur_RS_UnUtilisateur, u"Un utilisateur est connecté.")
QL_RESOURCESTRING(ErreursActivationDesactivationServeur_RS_Utilisateurs_D, u"%d utilisateurs sont connectés.")
QL_RESOURCESTRING(ErreursActivationDesactivationServeur_RS_PublieeSurInternet_S,
                  u"La base est publiée sur Internet avec %s.")
QL_RESOURCESTRING(ErreursActivationDesactivationServeur_RS_UnConnecte_S, u"Un %s est connecté.")
QL_RESOURCESTRING(ErreursActivationDesactivationServeur_RS_PlusieursConnectes_DS, u"%d %s sont connectés.")
QL_RESOURCESTRING(ErreursActivationDesactivationServeur_RS_ConfirmerArret, u"Confirmez-vous l'arrêt du contrôleur ?")

// The settings pages the console opens for an error it cannot correct itself.
inline constexpr char16_t kAffichageSauvegardeEtArchivage[] = u"SAUVEGARDEETARCHIVAGE";
inline constexpr char16_t kAffichageDeleguerAuthentification[] = u"DELEGUERAUTHENTIFICATION";

class EErreurActivationDesactivationServeur : public EExceptionSerialisableAvecTitre {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EErreurActivationDesactivationServeur, EExceptionSerialisableAvecTitre)

 public:
  explicit EErreurActivationDesactivationServeur(String AMessage = String(), String ATitre = String())
      : EExceptionSerialisableAvecTitre(std::move(AMessage), std::move(ATitre)) {}

  bool Recuperable() const { return FRecuperable; }

  // Shows the message under the title through the simple-message facility
  // (nothing off the main thread or without a facility).
  void AfficherMessageDErreur() const;

  // The message, the title, then the recoverable flag.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  void SetRecuperable(bool ARecuperable) { FRecuperable = ARecuperable; }

 private:
  bool FRecuperable = false;
};

// Declares an error class of the family that adds nothing but its name and
// its recoverable flag.
#define QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(AClasse, ABase, ARecuperable)            \
  class AClasse : public ABase {                                                              \
    QL_CLASSE_EXCEPTION_SERIALISABLE(AClasse, ABase)                                          \
                                                                                              \
   public:                                                                                    \
    explicit AClasse(String AMessage = String(), String ATitre = String())                    \
        : ABase(std::move(AMessage), std::move(ATitre)) {                                     \
      SetRecuperable(ARecuperable);                                                           \
    }                                                                                         \
  };

class EErreurActivationServeur : public EErreurActivationDesactivationServeur {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EErreurActivationServeur, EErreurActivationDesactivationServeur)

 public:
  using EErreurActivationDesactivationServeur::EErreurActivationDesactivationServeur;

  // Whether to ask again with AContexte as corrected here; AIDAffichage
  // names the settings page to open. Here: shows a non-recoverable error,
  // answers false.
  virtual bool GererErreur(TypeContexteActivation& AContexte, String& AIDAffichage) const;
};

class EErreurDesactivationServeur : public EErreurActivationDesactivationServeur {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EErreurDesactivationServeur, EErreurActivationDesactivationServeur)

 public:
  using EErreurActivationDesactivationServeur::EErreurActivationDesactivationServeur;

  // As EErreurActivationServeur::GererErreur, for a taking out of service.
  virtual bool GererErreur(TypeContexteDesactivation& AContexte, String& AIDAffichage) const;
};

QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurRecuperableActivationServeur, EErreurActivationServeur, true)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurNonRecuperableActivationServeur, EErreurActivationServeur, false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurRecuperableDesactivationServeur, EErreurDesactivationServeur, true)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurNonRecuperableDesactivationServeur, EErreurDesactivationServeur,
                                            false)

// Received from the servers that raise them: their texts come with them.
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceServeurDeconnecteDuControleur,
                                            EErreurNonRecuperableActivationServeur, false)

// The base's file is somewhere a server should not work from (a network
// drive, say); the retry skips that check.
class EErreurMiseEnServiceEmplacementBaseInaproprie : public EErreurRecuperableActivationServeur {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EErreurMiseEnServiceEmplacementBaseInaproprie, EErreurRecuperableActivationServeur)

 public:
  explicit EErreurMiseEnServiceEmplacementBaseInaproprie(String AMessage = String(), String ATitre = String(),
                                                         String ANomBase = String(), bool ADisqueReseau = false)
      : EErreurRecuperableActivationServeur(std::move(AMessage), std::move(ATitre)),
        FNomBase(std::move(ANomBase)),
        FDisqueReseau(ADisqueReseau) {}

  const String& NomBase() const { return FNomBase; }
  bool DisqueReseau() const { return FDisqueReseau; }

  // Shows the message, stops checking the base's location, asks again.
  bool GererErreur(TypeContexteActivation& AContexte, String& AIDAffichage) const override;

  // After the family's fields: the base's name, then the network-drive flag.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FNomBase;
  bool FDisqueReseau = false;
};

// The backup or archive settings are wrong: the console opens their page.
class EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage : public EErreurNonRecuperableActivationServeur {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage,
                                   EErreurNonRecuperableActivationServeur)

 public:
  using EErreurNonRecuperableActivationServeur::EErreurNonRecuperableActivationServeur;

  bool GererErreur(TypeContexteActivation& AContexte, String& AIDAffichage) const override;
};

QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule,
                                            EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage, false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceEmplacementArchivageEnLectureSeule,
                                            EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage, false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceBaseNonChargee, EErreurNonRecuperableActivationServeur,
                                            false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceFichierInaccessible,
                                            EErreurNonRecuperableActivationServeur, false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceBaseNonSauvee, EErreurNonRecuperableActivationServeur,
                                            false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceFichiersBaseInvalides,
                                            EErreurNonRecuperableActivationServeur, false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceFormatFichierInconnu,
                                            EErreurNonRecuperableActivationServeur, false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceArchiveOuverte, EErreurNonRecuperableActivationServeur,
                                            false)
// No super administrator can log in to the user base: raised before putting
// it into service.
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceMdPAdminNonValide,
                                            EErreurNonRecuperableActivationServeur, false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceServiceNTPresent,
                                            EErreurNonRecuperableActivationServeur, false)
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceServeurDonneesSansNomPublie,
                                            EErreurNonRecuperableActivationServeur, false)
// The security settings allow no address: raised before putting the user
// base into service.
QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurMiseEnServiceParametresSecuriteIncorrects,
                                            EErreurNonRecuperableActivationServeur, false)

// An active authentication delegation cannot be made: the console opens
// the delegation page.
class EErreurMiseEnServiceParametresDelegationsIncorrects : public EErreurNonRecuperableActivationServeur {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EErreurMiseEnServiceParametresDelegationsIncorrects,
                                   EErreurNonRecuperableActivationServeur)

 public:
  using EErreurNonRecuperableActivationServeur::EErreurNonRecuperableActivationServeur;

  bool GererErreur(TypeContexteActivation& AContexte, String& AIDAffichage) const override;
};

QL_DECLARER_ERREUR_ACTIVATION_DESACTIVATION(EErreurArretMiseEnServiceClientEnModeExclusif,
                                            EErreurNonRecuperableDesactivationServeur, false)

// Applications are connected: the retry, once confirmed, stops without
// checking them. The counts travel without NbClientsEchangeData (read back
// as 0).
class EErreurArretMiseEnServiceClientsConnectes : public EErreurRecuperableDesactivationServeur {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EErreurArretMiseEnServiceClientsConnectes, EErreurRecuperableDesactivationServeur)

 public:
  explicit EErreurArretMiseEnServiceClientsConnectes(String AMessage = String(), String ATitre = String(),
                                                     String ANomServeurDonnees = String(),
                                                     const TypeDecompteSessions& ADecompte = {})
      : EErreurRecuperableDesactivationServeur(std::move(AMessage), std::move(ATitre)),
        FNomServeurDonnees(std::move(ANomServeurDonnees)),
        FDecompteSessions(ADecompte) {}

  const String& NomServeurDonnees() const { return FNomServeurDonnees; }
  const TypeDecompteSessions& DecompteSessions() const { return FDecompteSessions; }

  // Asks the message as a yes/no question under the title; on yes, stops
  // checking the clients and asks again. No facility to ask: no.
  bool GererErreur(TypeContexteDesactivation& AContexte, String& AIDAffichage) const override;

  // After the family's fields: the data server's name, then NbClientsLourd,
  // NbServeursHttp, NbServicesWeb, NbRelais and NbServeurs (32 bits each).
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FNomServeurDonnees;
  TypeDecompteSessions FDecompteSessions;
};

// The controller's form: no title, one line (ended by CR LF) per kind of
// connected application, then the confirmation question when any line was
// written. ANomProduit names the application kinds.
class EErreurArretMiseEnServiceClientsConnectesKXControleur : public EErreurArretMiseEnServiceClientsConnectes {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EErreurArretMiseEnServiceClientsConnectesKXControleur,
                                   EErreurArretMiseEnServiceClientsConnectes)

 public:
  explicit EErreurArretMiseEnServiceClientsConnectesKXControleur(String AMessage = String(), String ATitre = String())
      : EErreurArretMiseEnServiceClientsConnectes(std::move(AMessage), std::move(ATitre)) {}
  EErreurArretMiseEnServiceClientsConnectesKXControleur(StringView ANomProduit, String ANomServeurDonnees,
                                                         const TypeDecompteSessions& ADecompte)
      : EErreurArretMiseEnServiceClientsConnectes(MessageClientsConnectes(ANomProduit, ADecompte), String(),
                                                  std::move(ANomServeurDonnees), ADecompte) {}

  static String MessageClientsConnectes(StringView ANomProduit, const TypeDecompteSessions& ADecompte);
};

}  // namespace ql
