// A sending method that records what it is handed and sends nothing, its
// builder, and the settings of a sender of ours.
#pragma once

#include <utility>
#include <vector>

#include "comm/courriel/EnvoiCourriersHtml.h"
#include "comm/courriel/GestionnaireMethodeEnvoiEMail.h"
#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

class TMethodeEnvoiDeTest : public TImplemente<TObjetInterfacable, IMethodeEnvoiEMail> {
 public:
  explicit TMethodeEnvoiDeTest(int ANumero = 0, TypeNomEtAdresseEMail AExpediteurImpose = {})
      : TImplemente(true), Numero(ANumero), ExpediteurImpose(std::move(AExpediteurImpose)) {}
  // Each call adds one entry, even for an empty list, so the size of Envois is the number of
  // calls. The result gets one success a mail and no failure: three mails count as three
  // successes.
  IPtr<IResultat> Envoyer(const TypeCourriersSmtp& ACourriers, const IPtr<ICallbackEMail>&, bool) override {
    Envois.push_back(ACourriers);
    const IPtr<TResultatEnvoiCourriersHtml> resultat = Creer<TResultatEnvoiCourriersHtml>();
    for (size_t i = 0; i < ACourriers.size(); ++i) resultat->AjouterSucces();
    return IPtr<IResultat>(resultat.Get());
  }
  // Empty unless given to the constructor; an empty imposed sender leaves the mails with the
  // sender of their settings.
  TypeNomEtAdresseEMail GetExpediteurImpose() override { return ExpediteurImpose; }
  bool EstPrete() override { return true; }
  void DemanderInterruption(StringView) override {}
  void SetProgression(const IPtr<IProgression>&) override {}
  void SetTraceur(TCustomTraceur* ATraceur) override { Traceur = ATraceur; }

  // Tells which builder made the method; 0 when a test creates it directly.
  int Numero;
  TypeNomEtAdresseEMail ExpediteurImpose;
  std::vector<TypeCourriersSmtp> Envois;
  // Not owned and not used for tracing: it is kept so that a test can compare it with the tracer
  // it passed.
  TCustomTraceur* Traceur = nullptr;
};

// Accepts or refuses as told at construction, whatever the settings, so a test controls the choice
// among several builders entirely. Its number goes into each method it creates.
class TConstructeurDeTest : public TConstructeurMethodeEnvoiEMail {
 public:
  TConstructeurDeTest(bool AAccepte, int ANumero) : FAccepte(AAccepte), FNumero(ANumero) {}
  bool Accepte(const TypeParametresSmtp&) override { return FAccepte; }
  IPtr<IMethodeEnvoiEMail> CreerMethode(const TypeParametresSmtp&) override {
    return Creer<TMethodeEnvoiDeTest>(FNumero);
  }

 private:
  bool FAccepte;
  int FNumero;
};

// A confirmed sender profile of that name and address, in use, with a
// confirmed configuration toward ANomServeur.
inline TypeParametresSmtp ParametresExpediteur(const String& ANom, const String& AAdresse,
                                               const String& ANomServeur = u"127.0.0.1") {
  TypeParametresSmtp parametres;
  TypeInfoExpediteurSmtp expediteur;
  // Create cleans the name, so quotes and angle brackets in ANom end up as underscores in the
  // profile.
  expediteur.NomEtAdresse = TypeNomEtAdresseEMail::Create(ANom, AAdresse);
  expediteur.Confirmes = true;
  parametres.ComptesExpediteur.AjouterInfoExpediteur(expediteur);
  parametres.ConfigSmtp.NomServeur = ANomServeur;
  parametres.ConfigSmtp.NomClient = u"poste.exemple.fr";
  parametres.ConfigSmtp.SansChiffrement = true;
  parametres.ConfigSmtp.Confirmes = true;
  return parametres;
}

}  // namespace ql::test
