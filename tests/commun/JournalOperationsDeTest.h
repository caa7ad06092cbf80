// Test helper: an operations journal that keeps the entries it is given (or
// raises, when Leve is set), for code that journals through
// IAdminJournalEvenement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

struct TEntreeJournalOperations {
  TCategoriesJournal Categories;
  int32_t Niveau = 0;
  String Message;

  // "<category>,...,<level> <message>", one line (a child role tells its
  // parent its entries so).
  std::string Ligne() const {
    std::string ligne;
    for (const String& categorie : Categories) ligne += StringVersUtf8(categorie) + ",";
    return ligne + std::to_string(Niveau) + " " + StringVersUtf8(Message);
  }
};

class TJournalOperationsDeTest : public TImplemente<TObjetInterfacable, IAdminJournalEvenement> {
 public:
  TJournalOperationsDeTest() : TImplemente(true) {}

  void AjouterEvenement(const TCategoriesJournal& ACategories, int32_t ANiveau, StringView AMessage) override {
    if (Leve) throw Exception(u"journal plein");
    Entrees.push_back({ACategories, ANiveau, String(AMessage)});
  }
  void AjouterEvenementObjet(const TCategoriesJournal&, int32_t, const IPtr<IEvenementJournal>&) override {}
  void SetOffuscateur(const IPtr<IOffuscateur>&) override {}
  void SetExtracteur(const IPtr<IExtracteurJournalEvenement>&) override {}
  String GetNomFichier() override { return {}; }
  String GetJournalXml(const TCategoriesJournal&, int32_t) override { return {}; }
  TNoeudDOM GetNoeudJournal(const TCategoriesJournal&, int32_t) override { return {}; }
  String GetExtraction(const TDescripteurExtraction&) override { return {}; }
  String EncadrerTexte(StringView ATexte) override { return String(ATexte); }

  std::vector<TEntreeJournalOperations> Entrees;
  bool Leve = false;
};

}  // namespace ql::test
