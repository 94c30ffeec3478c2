#pragma once

#include <QList>

#include <functional>

class Finestra;

// Every window of the program, each with its objectName and its accessor,
// which makes and loads it as the program does.
struct FinestraProgramma
{
    const char *nome;
    std::function<Finestra *()> apri;
};

const QList<FinestraProgramma> &finestreProgramma();
