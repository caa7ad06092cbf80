// The exceptions of the storage engine: a tree of serializable exceptions
// rooted at EExceptionNet, so that a failure while a base is read or written
// reaches a remote caller with its class (a damaged file, a locked one, a
// base written by a later version...).
#pragma once

#include <cstdint>

#include "data/netdonnees/I_ArretCommunicationNecessaire.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

QL_RESOURCESTRING(NetException_RS_TitreBaseClientNonConsultable, u"Consultation de la base client impossible !")
QL_RESOURCESTRING(NetException_RS_MessageBaseClientNonConsultable,
                  u"Il vous manque le certificat \"Intervenant SAV\" pour lire des bases client !!!")
QL_RESOURCESTRING(NetException_RS_MessageServiceWebRGPDInjoignable, u"Service Web RGPD injoignable")
QL_RESOURCESTRING(NetException_RS_TitreLectureImpossible, u"Lecture de la base impossible")
QL_RESOURCESTRING(NetException_RS_MessageLectureImpossible, u"Lecture de ce fichier de données impossible !")
QL_RESOURCESTRING(NetException_RS_TitreMiseAJourConsultation, u"Mettez à jour votre version de consultation de %s !")
QL_RESOURCESTRING(NetException_RS_TitreMiseAJour, u"Mettez à jour %s !")
QL_RESOURCESTRING(NetException_RS_MessageVersionUlterieure,
                  u"Pour pouvoir ouvrir cette base, vous devez installer la dernière version de")
QL_RESOURCESTRING(NetException_RS_CheminCommandeMiseAJour, u"%s (%s > %s)")
QL_RESOURCESTRING(NetException_RS_MenuAssistance, u"Assistance")
QL_RESOURCESTRING(NetException_RS_CommandeMiseAJour, u"Mise à jour...")
QL_RESOURCESTRING(NetException_RS_LienSiteWeb, u"%0:s (<a href=\"%1:s\">%1:s</a>)")

QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionNet, EResultat)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionAbandonUtilisateur, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionLectureStream, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionLectureFichier, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionFormatFichierInconnu, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionFichierManquant, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionDeserializationNetDonnee, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionSerializationNetDonnee, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionLectureCommandesSurConversion, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionLectureConflitCommandeCreationArticleInitial, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionAbandonEcriture, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionEcritureFichier, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionEcritureFichierPhysique, EExceptionEcritureFichier)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionEcritureDisqueNonPret, EExceptionEcritureFichier)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionEcritureCommande, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionSerialisationArticle, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionDeserialisationArticle, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionVerrouillageFichier, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionControlePostLecture, EExceptionNet)
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionControlePreEcriture, EExceptionNet)
// Raised by a table body asked to apply a received command while a
// transaction is open on its base: the command's block waits for its end.
QL_DECLARER_EXCEPTION_SERIALISABLE(EExceptionTraitementCommandeSousTransaction, EExceptionNet)

// The first catch clauses of a read of a base (a file's content, a whole
// opening): the exceptions that stop the whole read (a replayed creation
// meeting an initial article, commands read over a conversion, the user's
// abandon) leave as they are, ahead of the clauses that gather the read's
// errors into its own exception.
//
//   try {
//     ...
//   }
//   QL_LAISSER_PASSER_ARRETS_LECTURE_NETBASE
//   catch (EResultat& e) {
//     ...
//   }
#define QL_LAISSER_PASSER_ARRETS_LECTURE_NETBASE                               \
  catch (const ::ql::EExceptionLectureConflitCommandeCreationArticleInitial&) { \
    throw;                                                                      \
  }                                                                             \
  catch (const ::ql::EExceptionLectureCommandesSurConversion&) {                \
    throw;                                                                      \
  }                                                                             \
  catch (const ::ql::EExceptionAbandonUtilisateur&) {                           \
    throw;                                                                      \
  }

// After these the server, or the client, must stop communicating: both answer
// IArretCommunicationNecessaire.
class EExceptionArretServeurNecessaire : public TImplemente<EExceptionNet, IArretCommunicationNecessaire> {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionArretServeurNecessaire, EExceptionNet)

 public:
  using TImplemente::TImplemente;
};

class EExceptionArretClientNecessaire : public TImplemente<EExceptionNet, IArretCommunicationNecessaire> {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionArretClientNecessaire, EExceptionNet)

 public:
  using TImplemente::TImplemente;
};

// Why a read was abandoned. Values 1, 2 and 4 to 8 are not used by this
// system; they keep the numbering of the stored and transmitted values.
QL_ENUMERATION(TypeCauseAbandonLecture, PasDErreur, CauseReservee1, CauseReservee2, VersionUlterieure,
               CauseReservee4, CauseReservee5, CauseReservee6, CauseReservee7, CauseReservee8, ResterSilencieux,
               CausePreRenseignee, BaseClientNonConsultable, ServiceWebRGPDInjoignable, ErreurInconnue)

// A read abandoned for a cause, with a title and a message that explain it.
class EExceptionAbandonLecture : public EExceptionNet {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionAbandonLecture, EExceptionNet)

 public:
  // Sets the title and the message from the cause
  // (DeterminerMessageEtTitreSelonCause); the message starts as the
  // result's text.
  explicit EExceptionAbandonLecture(IPtr<IResultat> AErreur = nullptr,
                                    TypeCauseAbandonLecture ACause = CausePreRenseignee);

  TypeCauseAbandonLecture Cause() const { return FCause; }
  const String& Titre() const { return FTitre; }

  // Fills the title and the message from the cause.
  virtual void DeterminerMessageEtTitreSelonCause();

  // The inherited part, then the cause and the title.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  void SetTitre(String ATitre) { FTitre = std::move(ATitre); }

 private:
  TypeCauseAbandonLecture FCause;
  String FTitre;
};

// A base written by a later version of the product than the reader.
class EExceptionAbandonLectureVersionUlterieure : public EExceptionAbandonLecture {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionAbandonLectureVersionUlterieure, EExceptionAbandonLecture)

 public:
  explicit EExceptionAbandonLectureVersionUlterieure(IPtr<IResultat> AErreur = nullptr);
  // The message and the title name the product and the version that wrote
  // the base, and how to update: the update command (ACommandeMAJ) or the
  // web site.
  EExceptionAbandonLectureVersionUlterieure(IPtr<IResultat> AErreur, String AURLSiteWeb, bool ACommandeMAJ,
                                            bool AEnConsult, String ANomProduit, String AVersionLue);

  const String& URLSiteWeb() const { return FURLSiteWeb; }
  bool CommandeMAJ() const { return FCommandeMAJ; }
  bool EnConsult() const { return FEnConsult; }
  const String& NomProduit() const { return FNomProduit; }
  const String& VersionLue() const { return FVersionLue; }

  void DeterminerMessageEtTitreSelonCause() override;

  // The inherited part, then FURLSiteWeb, FCommandeMAJ, FEnConsult,
  // FNomProduit and FVersionLue.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FURLSiteWeb;
  bool FCommandeMAJ = false;
  bool FEnConsult = false;
  String FNomProduit;
  String FVersionLue;
};

// A read abandoned so that the named backup file is restored instead.
class EExceptionAbandonPourRecuperationBackup : public EExceptionNet {
  QL_CLASSE_EXCEPTION_SERIALISABLE(EExceptionAbandonPourRecuperationBackup, EExceptionNet)

 public:
  explicit EExceptionAbandonPourRecuperationBackup(IPtr<IResultat> AErreur = nullptr);
  EExceptionAbandonPourRecuperationBackup(String ANomFichierBackup, IPtr<IResultat> AErreur);

  // Known on the side that raised it: the wire form carries the inherited
  // part only.
  const String& NomFichierBackup() const { return FNomFichierBackup; }

 private:
  String FNomFichierBackup;
};

}  // namespace ql
