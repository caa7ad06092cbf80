// The records of the update service's journal: one class per kind of
// entry. The update service writes each record as the attributes of an XML
// element ("EVENT" in a journal page), after the attribute "metainfo" that
// names its class (TFSSerialisationXml); the reader re-creates the record
// from that name (DeclarerEvenementsSvcMaj) and asks it for its text, a
// resource string filled with the record's values, loaded at each call so
// that it shows in the reader's language.
//
// XML form: each attribute of the record, in the order of its fields, even
// when empty. Texts as they are; integers and unsigned integers in decimal;
// Booleans "True" or "False"; enumerations by identifier. Reading takes an
// absent attribute as an empty text; numbers are read as signed 32-bit
// decimal integers (an unsigned field takes its bits) and a value that does
// not read raises EConvertError, except "exitCode", which then reads as 0;
// Booleans read "True"/"False" in any case or a number (0 false); an
// unknown enumeration identifier reads as a value outside the enumeration,
// whose text is empty. The XML attributes are the only form of the data:
// through a formatter a record carries its class and nothing else.
//
// The records come from another program: they are read by attribute name
// only, and nothing read reaches a path or a command.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(EvenementsSvcMaj_RS_NouvelleVersion_SS, u"%1:s – La nouvelle version %0:s est disponible.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ServeurOccupeMaj,
                  u"%s : Serveur surchargé - Le téléchargement a été différé car il n'est pas prioritaire.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_PlaceDisponibleInsuffisante_SSD,
                  u"%s : Téléchargement annulé - La place disponible sur le lecteur %s est insuffisante (%d Mo "
                  u"restant)")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_FichierNonSigne, u"%s : Le fichier reçu n'est pas correctement signé.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_FinInstallation, u"%0:s – Mise à jour réussie dans : %1:s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DemInstallation, u"%0:s – Demande d'installation via le produit %1:s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DemInstallationReEntrante,
                  u"%0:s – Annulation demande d'installation via le produit %1:s (installation déjà en cours).")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_StopServiceNT, u"Arrêt du service Windows : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_RelanProcessus, u"Relancement du processus %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EffacTele, u"Le fichier d'installation suivant a été supprimé : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_InstChang,
                  u"%s – Installation annulée : lors de la demande d'installation le produit n'était pas dans la "
                  u"version actuelle.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_PathProcessus, u"%s – Impossible de faire un open process.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_KillProcessus, u"%s – Arrêt du processus suite à un échec de fermeture.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EchecKillProcessus, u"%s – L'arrêt du processus a échoué : %d.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DebutInstallation, u"%s – Installation de la mise à jour dans : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DemandeArretApp, u"%s – Demande d'arrêt de l'application.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurImpFromInstallShield, u"Erreur lors de l'installation : Erreur %d.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurPreFromeInstallShield, u"Erreur du programme d'installation : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurInstCreatProc,
                  u"Erreur lors de la création du processus de l'installation : %d.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTeleIna,
                  u"Erreur inattendue lors du téléchargement de %s. Message d'erreur : %s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTimeOut, u"L'installation a échoué : délai dépassé.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EnregistrementProduit, u"%s – Mise à jour automatique : premier référencement.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EnregNouvInstProduit, u"%s – Mise à jour automatique : nouveau référencement.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EnregMajProd, u"%s – Mise à jour automatique : mise à jour du référencement.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurConnexion,
                  u"%s – Impossible de communiquer avec la mise à jour automatique.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurNamePipeMess, u"Erreur de communication : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurNamePipe, u"%0:s - processus : %1:s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_MeilleureVersion, u"%s – Vérification de la version disponible : version %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_TraceInfo,
                  u"Le produit %s a interrogé le serveur de téléchargement. La réponse est : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DossierInaccessible_SS,
                  u"Le produit %0:s ne peut pas être mis à jour car le service de mise à jour ne parvient pas à "
                  u"écrire dans le dossier %1:s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_RefusArret,
                  u"%s - Refus d'installation pour raisons produits : %s dans le chemin %s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_VersionExacte, u"%s – La version %s a été trouvée.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_FinTelechargement, u"%s – Téléchargement de la mise à jour réussi.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DebutTelechargement,
                  u"%0:s – Démarrage du téléchargement de la mise à jour (%1:s).")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_Nettoyage, u"Suppression de l'installation : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_PerteConnexionInternet, u"Pas de connexion internet.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_FermetureSMAJ, u"Fermeture du service de mise à jour.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ConnexionInternet, u"Connexion internet établie.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DegradationProtocole, u"Échec de la communication en HTTPS, repli vers HTTP.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EvenementDemarrage, u"Démarrage de Mise à jour automatique.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ChangProx, u"Modification des paramètres de proxy http.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurTelechargement, u"%s – Echec du téléchargement de la mise à jour : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_TypeMimeInvalid, u"%s – Type MIME Invalide : %s  - Contenu de la réponse : %s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurHttp, u"Erreur Téléchargement. Erreur http %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurConnectivite, u"Connexion internet impossible. Erreur http %d.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ErreurConnectiviteV2, u"Connexion internet impossible. Erreur http \"%s\"")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_SOAPServeur, u"%s – Erreur SOAP : %s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_RangeAbsent,
                  u"Téléchargement par range impossible, le header Content-Range est absent")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_RelanServiceNT, u"Relancement du service Windows %s : %s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_OperationServiceReussie, u"Opération effectuée avec succès")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DemarrageRefuse_SD, u"Relancement du service Windows %s impossible (raison %d)")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_OperationServiceImpossible_S, u"Echec du relancement du service Windows %s (%s)")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_RaisonInconnue, u"raison inconnue")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_OperationServiceRetarde, u"L'opération tarde à être effectuée.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EchecServiceNT, u"Echec de l'arrêt du service Windows %s : %s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ChangementOptionDes, u"%s – Désactivation de la mise à jour automatique.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ChangementOptionFixe, u"%s – Activation de la mise à jour silencieuse à %d:%s.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ChangementOptionActivation, u"%s – Activation de la mise à jour automatique.")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ReussiteTelechargement_SS, u"Téléchargement réussi de %s vers %s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EchecTelechargement_SSS,
                  u"Echec téléchargement de %s. Message d'erreur : %s (code %s)")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EchecTelechargement_SS, u"Echec téléchargement de %s. Message d'erreur : %s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ExceptionTelechargement_S,
                  u"Erreur inattendue lors du téléchargement de langues supplémentaires. Message d'erreur : %s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EchecUtilisationCache_SSD,
                  u"Echec étape %0:d utilisation du cache téléchargement de %1:s (%2:s)")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_ReussiteUtilisationCache_S,
                  u"Réussite utilisation du cache téléchargement de %0:s")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_EchecInstallationMajeure_SS, u"Echec installation %0:s (%1:s)")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_SuccesInstallationMajeure_SS, u"Succès installation de %0:s (%1:s)")
QL_RESOURCESTRING(EvenementsSvcMaj_RS_DebutInstallationMajeure_S,
                  u"Demande d'installation de la nouvelle version majeure %0:s")

QL_ENUMERATION(TypeStatutRelancementServiceWindows, SRSW_Succes, SRSW_Echec, SRSW_Exception,
               SRSW_DemarrageLongEnCours)

// One attribute of a record's XML form and the field that holds it.
class TAttributEvenementSvcMaj {
 public:
  // An unsigned field whose unreadable value reads as 0.
  enum TZeroSiIllisible { kZeroSiIllisible };

  TAttributEvenementSvcMaj(const char* ANom, String& AChamp) : FNom(ANom), FGenre(Genre::Texte), FChamp(&AChamp) {}
  TAttributEvenementSvcMaj(const char* ANom, int32_t& AChamp) : FNom(ANom), FGenre(Genre::Entier), FChamp(&AChamp) {}
  TAttributEvenementSvcMaj(const char* ANom, uint32_t& AChamp)
      : FNom(ANom), FGenre(Genre::Cardinal), FChamp(&AChamp) {}
  TAttributEvenementSvcMaj(const char* ANom, uint32_t& AChamp, TZeroSiIllisible)
      : FNom(ANom), FGenre(Genre::CardinalOuZero), FChamp(&AChamp) {}
  TAttributEvenementSvcMaj(const char* ANom, bool& AChamp) : FNom(ANom), FGenre(Genre::Booleen), FChamp(&AChamp) {}
  template <class E>
    requires std::is_enum_v<E>
  TAttributEvenementSvcMaj(const char* ANom, E& AChamp)
      : FNom(ANom), FGenre(Genre::Enumeration), FChamp(&AChamp), FEnumeration(TypeInfo<E>()) {
    static_assert(sizeof(E) == 1, "an enumeration of a record is one byte");
  }

  const char* Nom() const { return FNom; }
  // The field's value as the attribute's text (UTF-8).
  std::string Ecrire() const;
  // Sets the field from the attribute's text.
  void Lire(StringView ATexte) const;

 private:
  enum class Genre : uint8_t { Texte, Entier, Cardinal, CardinalOuZero, Booleen, Enumeration };

  const char* FNom;
  Genre FGenre;
  void* FChamp;
  const TTypeInfo* FEnumeration = nullptr;
};
using TAttributsEvenementSvcMaj = std::vector<TAttributEvenementSvcMaj>;

// The base of the records: writes and reads the attributes its class lists.
class TEvenementSvcMaj : public TImplemente<TObjetSerialisable, IFSSerialisableXml, IEvenementJournal> {
  QL_CLASSE(TEvenementSvcMaj, TObjetSerialisable)

 public:
  // Every field empty, zero, false or the first value of its enumeration.
  explicit TEvenementSvcMaj(bool ALibererALaDerniereReference = true) : TImplemente(ALibererALaDerniereReference) {}

  // Sets the attributes on AElement, in order; nothing else.
  void EcrireDansXml(platform::TNoeudXml AElement) override;
  // Reads them in the same order; a value that does not read raises
  // EConvertError, the fields read before it keeping their new values.
  void LireDepuisXml(platform::TNoeudXml AElement) override;

 protected:
  // The record's attributes in writing order, over its own fields.
  virtual TAttributsEvenementSvcMaj Attributs() = 0;
};

// What every record class declares first thing in its body; its fields
// follow, private.
#define QL_CORPS_EVENEMENT_SVCMAJ(AClasse)          \
  QL_CLASSE(AClasse, TEvenementSvcMaj)              \
                                                    \
 public:                                            \
  using TEvenementSvcMaj::TEvenementSvcMaj;         \
  String GetTexte() override;                       \
                                                    \
 protected:                                         \
  TAttributsEvenementSvcMaj Attributs() override;   \
                                                    \
 private:


// A new version of a product is available.
class TEvenementNouvelleVersion : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementNouvelleVersion)
  String FProduit;
  String FVersion;
};

// The download server is overloaded: a download that is not urgent waits.
class TEvenementServeurOccupe : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementServeurOccupe)
  String FProduit;
};

// A download cancelled for want of room on a drive (megabytes left).
class TEvenementPlaceDisponibleInsuffisante : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementPlaceDisponibleInsuffisante)
  String FProduit;
  int32_t FPlaceLibre = 0;
  String FLecteur;
};

// A downloaded file that is not correctly signed.
class TEvenementFichierNonSigne : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementFichierNonSigne)
  String FProduit;
};

// An update installed in a folder.
class TEvenementFinInstallation : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementFinInstallation)
  String FProduit;
  String FChemin;
};

// An installation asked for through a product.
class TEvenementDemInst : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementDemInst)
  String FProduit;
  String FChemin;
};

// An installation asked for while another runs.
class TEvenementDemInstReEntrante : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementDemInstReEntrante)
  String FProduit;
  String FChemin;
};

// The restart of a Windows service; its text depends on "statut".
class TEvenementRelServNT : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementRelServNT)
  String FServNT;
  String FMessage;
  TypeStatutRelancementServiceWindows FStatut = SRSW_Succes;
  uint32_t FRaisonArret = 0;
};

// The stop of a Windows service.
class TEvenementStopNT : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementStopNT)
  String FServNT;
};

// A Windows service that failed to stop; its text depends on "statut".
class TEvenementEchecServiceNT : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementEchecServiceNT)

 public:
  enum TypeStatutEchecArretServiceWindows : uint8_t { SEASW_Echec, SEASW_Exception, SEASW_ArretLongEnCours };

 private:
  String FServNT;
  String FMessage;
  TypeStatutEchecArretServiceWindows FStatut = SEASW_Echec;
};
QL_TYPEINFO_ENUMERATION(TEvenementEchecServiceNT::TypeStatutEchecArretServiceWindows, SEASW_Echec,
                        SEASW_Exception, SEASW_ArretLongEnCours)

// The restart of a process.
class TEvenementRelanProc : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementRelanProc)
  String FProcessus;
};

// A downloaded installer deleted.
class TEvenementEffacTele : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementEffacTele)
  String FChemin;
};

// An installation cancelled: the product had changed version meanwhile.
class TEvenementInstChang : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementInstChang)
  String FProduit;
};

// A process that could not be opened.
class TEvenementPathProcessus : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementPathProcessus)
  String FProcessus;
};

// A process killed after it failed to close.
class TEvenementKillProc : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementKillProc)
  String FProcessus;
};

// A process that could not be killed, with its exit code.
class TEvenementEchecKillProc : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementEchecKillProc)
  String FProcessus;
  uint32_t FExitCode = 0;
};

// The start of an installation ("param" is carried, not shown).
class TEvenementDebutInst : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementDebutInst)
  String FProduitTelecharge;
  String FCheminInstalle;
  String FParam;
};

// An application asked to stop.
class TEvenementArretApp : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementArretApp)
  String FNomApplication;
};

// The installer's error code.
class TEvenementErrImp : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrImp)
  uint32_t FErreurProc = 0;
};

// The installer's error text.
class TEvenementErrPre : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrPre)
  String FStringErreur;
};

// The installer's process could not be created.
class TEvenementErrInstCreatProc : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrInstCreatProc)
  uint32_t FCardinalErreur = 0;
};

// An unexpected error while downloading an installer.
class TEvenementErreurTeleIna : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErreurTeleIna)
  String FStringErreur;
  String FCheminExe;
};

// An installation that took too long ("timeOut" is carried, not shown).
class TEvenementTimeOut : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementTimeOut)
  uint32_t FTimeOut = 0;
};

// A product registered for the first time.
class TEvenementEnreProd : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementEnreProd)
  String FProduit;
};

// A new installation of a product registered.
class TEvenementEnreNouvInstProd : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementEnreNouvInstProd)
  String FProduit;
};

// A product's registration updated.
class TEvenementEnreMajProd : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementEnreMajProd)
  String FProduit;
};

// A product the update service cannot talk to.
class TEvenementErrConnex : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrConnex)
  String FProduit;
};

// A communication error on the named pipe.
class TEvenementErrNamedPipeMess : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrNamedPipeMess)
  String FMessage;
};

// A named-pipe error of a product's process.
class TEvenementErrNamedPipe : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrNamedPipe)
  String FProduit;
  String FProcessInfo;
};

// A product's update options changed; its text depends on them.
class TEvenementChangOpt : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementChangOpt)
  String FProduit;
  bool FMajAuto = false;
  bool FHeureFixe = false;
  uint32_t FHoraire = 0;
};

// The version available for a product, checked.
class TEvenementMeillVers : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementMeillVers)
  String FVersion;
  String FProduit;
};

// The download server's answer to a product.
class TEvenementTraceInfo : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementTraceInfo)
  String FProduit;
  String FVersion;
};

// A product that cannot be updated: its folder cannot be written.
class TEvenementDossierInaccessible : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementDossierInaccessible)
  String FProduit;
  String FDossier;
};

// A product refused the installation.
class TEvenementRefusArret : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementRefusArret)
  String FProduit;
  String FMessage;
  String FChemin;
};

// The exact version asked for was found.
class TEvenementVersionExacte : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementVersionExacte)
  String FVersion;
  String FProduit;
};

// A download that succeeded.
class TEvenementFinTele : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementFinTele)
  String FProduit;
};

// The start of a download.
class TEvenementDebTel : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementDebTel)
  String FProduit;
  String FUrl;
};

// An installation removed.
class TEvenementClean : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementClean)
  String FProduit;
};

// The internet connection lost.
class TEvenementPertInter : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementPertInter)
};

// The update service stops.
class TEvenementFermeture : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementFermeture)
};

// The internet connection back.
class TEvenementInterOK : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementInterOK)
};

// HTTPS failed: HTTP is used instead.
class TEvenementDegradationProtocole : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementDegradationProtocole)
};

// The update service starts.
class TEvenementDemarrage : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementDemarrage)
};

// The HTTP proxy settings changed.
class TEvenementChangProx : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementChangProx)
};

// A download that failed.
class TEvenementErrTele : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrTele)
  String FProduit;
  String FMessage;
};

// A download answered with an unexpected MIME type.
class TEvenementTypeMimeInvalid : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementTypeMimeInvalid)
  String FProduit;
  String FTypeMime;
  String FMessage;
};

// A download that failed with an HTTP status.
class TEvenementErrHttp : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrHttp)
  String FStatus;
};

// No internet connection: the HTTP error as a number.
class TEvenementErrConnecWinHttp : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrConnecWinHttp)

 public:
  // The event of the HTTP error ACodeErreur.
  explicit TEvenementErrConnecWinHttp(int32_t ACodeErreur) : TEvenementSvcMaj(true), FCodeErreur(ACodeErreur) {}

 private:
  int32_t FCodeErreur = 0;
};

// No internet connection: the HTTP error as a text.
class TEvenementErrConnecWinHttpV2 : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrConnecWinHttpV2)
  String FMessageErreurHttp;
};

// A SOAP error of the download server.
class TEvenementErrSoapServeur : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementErrSoapServeur)
  String FMessage;
  String FProduit;
};

// A download of additional languages; its text depends on "natureevenement".
class TEvenementTelechargementLangue : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementTelechargementLangue)
  int32_t FNatureEvenement = 0;
  String FCodeHttp;
  String FChaineErreur;
  String FUrl;
  String FFichier;
};

// A download by ranges impossible: the answer has no Content-Range.
class TEvenementRangeAbsent : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementRangeAbsent)
};

// The download cache used for an installer, or failing at a step.
class TEvenementUtilisationCacheTelechargement : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementUtilisationCacheTelechargement)
  String FExeInstallation;
  String FErreur;
  int32_t FEtape = 0;
};

// The installation of a new major version: asked, done or failed.
class TEvenementInstallationMajeure : public TEvenementSvcMaj {
  QL_CORPS_EVENEMENT_SVCMAJ(TEvenementInstallationMajeure)
  String FProduitMajeur;
  String FErreur;
  String FCheminInstall;
};

// Declares the 54 classes under their upper-case names, so that a record
// can be re-created from its element (TFSSerialisationXml). Run once at
// start-up, after DeclarerErreursSvcMaj.
void DeclarerEvenementsSvcMaj();

}  // namespace ql
