#pragma once
// For the length of a sequence run, asks the system for a 1 ms timer
// resolution where its default tick is coarser (Windows: 15.6 ms).

#ifdef _WIN32
extern "C" __declspec(dllimport) unsigned int __stdcall timeBeginPeriod(unsigned int periode);
extern "C" __declspec(dllimport) unsigned int __stdcall timeEndPeriod(unsigned int periode);
#endif

namespace moteur {

class ResolutionMinuterieFine
{
public:
#ifdef _WIN32
    ResolutionMinuterieFine()
    {
        actif_ = timeBeginPeriod(1) == 0;
    }
    ~ResolutionMinuterieFine()
    {
        if (actif_)
            timeEndPeriod(1);
    }
#else
    ResolutionMinuterieFine() = default;
#endif
    ResolutionMinuterieFine(const ResolutionMinuterieFine &) = delete;
    ResolutionMinuterieFine &operator=(const ResolutionMinuterieFine &) = delete;

private:
#ifdef _WIN32
    bool actif_ = false;
#endif
};

} // namespace moteur
