<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>OvQFXAAWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Fast Approximate Anti Aliasing</source>
        <translation>Antialiasing approssimato veloce</translation>
    </message>
    <message>
        <source>SPAN_MAX</source>
        <translation>SPAN_MAX</translation>
    </message>
    <message>
        <source>REDUCE_MUL</source>
        <translation>REDUCE_MUL</translation>
    </message>
    <message>
        <source>SUBPIX_SHIFT</source>
        <translation>SUBPIX_SHIFT</translation>
    </message>
</context>
<context>
    <name>OvQFakeHDREditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Dynamic Tone Mapping</source>
        <translation>Mappatura dei toni dinamica</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Potenza</translation>
    </message>
    <message>
        <source>Stabilization Speed</source>
        <translation>Velocità di stabilizzazione</translation>
    </message>
</context>
<context>
    <name>OvQGlowEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Bagliore</translation>
    </message>
    <message>
        <source>Intensity Thresholds</source>
        <translation>Soglie di intensità</translation>
    </message>
    <message>
        <source>Min Intensity:</source>
        <translation>Intensità min.:</translation>
    </message>
    <message>
        <source>Max Intensity:</source>
        <translation>Intensità max.:</translation>
    </message>
    <message>
        <source>Separate R, G and B</source>
        <translation>R, G e B separati</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Weak (blur10)</source>
        <translation>Debole (sfocatura 10)</translation>
    </message>
    <message>
        <source>Medium (size/2, blur10)</source>
        <translation>Media (dimensione/2, sfocatura 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur20)</source>
        <translation>Forte (dimensione/2, sfocatura 20)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Enorme (dimensione/4, sfocatura 20)</translation>
    </message>
    <message>
        <source>Compositing</source>
        <translation>Composizione</translation>
    </message>
    <message>
        <source>Addition Factor:</source>
        <translation>Fattore di addizione:</translation>
    </message>
</context>
<context>
    <name>OvQGraphicsEffectEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>FXAA</source>
        <translation>FXAA</translation>
    </message>
    <message>
        <source>Soft Particles</source>
        <translation>Particelle morbide</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Sintomi</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Bagliore</translation>
    </message>
</context>
<context>
    <name>OvQParticleEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Particle</source>
        <translation>Particelle</translation>
    </message>
    <message>
        <source>Shadowed</source>
        <translation>Ombreggiate</translation>
    </message>
    <message>
        <source>Soft Particle</source>
        <translation>Particelle morbide</translation>
    </message>
    <message>
        <source>Frame size</source>
        <translation>Dimensione immagine</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Morbidezza</translation>
    </message>
    <message>
        <source>Opacity Factor</source>
        <translation>Fattore di opacità</translation>
    </message>
</context>
<context>
    <name>OvQSymptomEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Sintomi</translation>
    </message>
    <message>
        <source>Attenuate Color</source>
        <translation>Attenua il colore</translation>
    </message>
    <message>
        <source>Attenuate Contrast</source>
        <translation>Attenua il contrasto</translation>
    </message>
    <message>
        <source>Target Luminance for Contrast</source>
        <translation>Luminanza obiettivo del contrasto</translation>
    </message>
    <message>
        <source>Constant:</source>
        <translation>Costante:</translation>
    </message>
    <message>
        <source>Computed From Scene</source>
        <translation>Calcolata dalla scena</translation>
    </message>
    <message>
        <source>Separate Gaussian Blur</source>
        <translation>Sfocatura gaussiana separabile</translation>
    </message>
    <message>
        <source>Medium (blur10)</source>
        <translation>Media (sfocatura 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur10)</source>
        <translation>Forte (dimensione/2, sfocatura 10)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Enorme (dimensione/4, sfocatura 20)</translation>
    </message>
</context>
</TS>
