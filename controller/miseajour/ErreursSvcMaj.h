// The errors the machine's update service answers with when it refuses or
// fails a request. They arrive inside its replies as serialised objects,
// are re-created from their class names (DeclarerErreursSvcMaj) and read
// back through the call's formatter: the fields of TErreur, then their own
// in the order of their members below. Each builds its text from its own
// fields at each GetTexte, in the reader's language; the message its TErreur
// base carries is read and kept, never shown.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/GUID.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

QL_RESOURCESTRING(ErreursSvcMaj_RS_VersionIncorrecte_S, u"La version %s n'est pas disponible.")
QL_RESOURCESTRING(ErreursSvcMaj_RS_VersionEnCours_S, u"La version %s est déjà en cours de téléchargement.")
QL_RESOURCESTRING(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD,
                  u"Le téléchargement a été annulé. La place disponible sur le lecteur %s est insuffisante (%d Mo "
                  u"restants).")
QL_RESOURCESTRING(ErreursSvcMaj_RS_TypeMimeNonValide, u"Le Type Mime n'est pas valide : %s")
QL_RESOURCESTRING(ErreursSvcMaj_RS_FichierNonSigne,
                  u"Le fichier reçu n'est pas correctement signé. Code Erreur : %s")
QL_RESOURCESTRING(ErreursSvcMaj_RS_ErreurInstallation,
                  u"Au moins un processus en exécution empêche le lancement de l'installation. %s")
QL_RESOURCESTRING(ErreursSvcMaj_RS_ErreurSignature,
                  u"Le service de mise à jour ne peut pas vérifier les signatures numériques des exécutables qu'il "
                  u"télécharge sur ce poste. Veuillez effectuer les mises à jour Windows.")

// The base of the errors whose one field of their own is a text (the
// version, the error code, the detail).
class TSvcMajErreurUnTexte : public TErreur {
  QL_CLASSE(TSvcMajErreurUnTexte, TErreur)

 public:
  explicit TSvcMajErreurUnTexte(String ATexte = String()) : FTexte(std::move(ATexte)) {}

  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  String FTexte;
};

// The version asked for does not exist.
class TSvcMajErreurVersionInexistante : public TSvcMajErreurUnTexte {
  QL_CLASSE(TSvcMajErreurVersionInexistante, TSvcMajErreurUnTexte)

 public:
  using TSvcMajErreurUnTexte::TSvcMajErreurUnTexte;

  String GetTexte() override;
};

// The version is being downloaded already.
class TSvcMajErreurVersionEnCours : public TSvcMajErreurUnTexte {
  QL_CLASSE(TSvcMajErreurVersionEnCours, TSvcMajErreurUnTexte)

 public:
  using TSvcMajErreurUnTexte::TSvcMajErreurUnTexte;

  String GetTexte() override;
};

// No HTTP connection: the text of the journal event of the same code.
class TSvcMajErreurConnecWinHttp : public TErreur {
  QL_CLASSE(TSvcMajErreurConnecWinHttp, TErreur)

 public:
  explicit TSvcMajErreurConnecWinHttp(int32_t ACodeErreur = 0) : FCodeErreur(ACodeErreur) {}

  String GetTexte() override;
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  int32_t FCodeErreur;
};

// Not enough room on a drive for the download.
class TSvcMajErreurPlaceDisqueInsuffisante : public TErreur {
  QL_CLASSE(TSvcMajErreurPlaceDisqueInsuffisante, TErreur)

 public:
  explicit TSvcMajErreurPlaceDisqueInsuffisante(int32_t AMegaOctetsRestants = 0, String ALecteur = String())
      : FMegaOctetsRestants(AMegaOctetsRestants), FLecteur(std::move(ALecteur)) {}

  String GetTexte() override;
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  int32_t FMegaOctetsRestants;
  String FLecteur;
};

// The answer that came with a MIME type that is not the expected one.
struct IErreurTypeMimeNonValide : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{BD941308-4FE1-49C1-99B3-A86BE0EF222B}");

  virtual String GetContenuReponse() = 0;
};

// A download answered with another MIME type; its text shows the type, not
// the content.
class TSvcMajErreurTypeMimeNonValide : public TImplemente<TErreur, IErreurTypeMimeNonValide> {
  QL_CLASSE(TSvcMajErreurTypeMimeNonValide, TErreur)

 public:
  explicit TSvcMajErreurTypeMimeNonValide(String ATypeMime = String(), String AContenuReponse = String())
      : FTypeMime(std::move(ATypeMime)), FContenuReponse(std::move(AContenuReponse)) {}

  String GetTexte() override;
  String GetContenuReponse() override { return FContenuReponse; }
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FTypeMime;
  String FContenuReponse;
};

// A downloaded file that is not correctly signed.
class TSvcMajErreurFichierNonSigne : public TSvcMajErreurUnTexte {
  QL_CLASSE(TSvcMajErreurFichierNonSigne, TSvcMajErreurUnTexte)

 public:
  using TSvcMajErreurUnTexte::TSvcMajErreurUnTexte;

  String GetTexte() override;
};

// A running process keeps the installation from starting.
class TSvcMajErreurInstallation : public TSvcMajErreurUnTexte {
  QL_CLASSE(TSvcMajErreurInstallation, TSvcMajErreurUnTexte)

 public:
  using TSvcMajErreurUnTexte::TSvcMajErreurUnTexte;

  String GetTexte() override;
};

// The machine cannot check the signatures of what the update service
// downloads. No field of its own: its text is fixed.
class TSvcMajErreurSignature : public TErreur {
  QL_CLASSE(TSvcMajErreurSignature, TErreur)

 public:
  using TErreur::TErreur;

  String GetTexte() override;
};

// Declares the eight classes, so that a reply naming one can be read back.
// Run once at start-up, before DeclarerEvenementsSvcMaj.
void DeclarerErreursSvcMaj();

}  // namespace ql
