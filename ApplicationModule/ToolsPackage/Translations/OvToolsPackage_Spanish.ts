<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>OvQFXAAWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Fast Approximate Anti Aliasing</source>
        <translation>Antialiasing aproximado rápido</translation>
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
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mapeo de tonos</translation>
    </message>
    <message>
        <source>Dynamic Tone Mapping</source>
        <translation>Mapeo de tonos dinámico</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposición</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Potencia</translation>
    </message>
    <message>
        <source>Stabilization Speed</source>
        <translation>Velocidad de estabilización</translation>
    </message>
</context>
<context>
    <name>OvQGlowEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Resplandor</translation>
    </message>
    <message>
        <source>Intensity Thresholds</source>
        <translation>Umbrales de intensidad</translation>
    </message>
    <message>
        <source>Min Intensity:</source>
        <translation>Intensidad mín.:</translation>
    </message>
    <message>
        <source>Max Intensity:</source>
        <translation>Intensidad máx.:</translation>
    </message>
    <message>
        <source>Separate R, G and B</source>
        <translation>R, G y B por separado</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>Weak (blur10)</source>
        <translation>Débil (desenfoque 10)</translation>
    </message>
    <message>
        <source>Medium (size/2, blur10)</source>
        <translation>Medio (tamaño/2, desenfoque 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur20)</source>
        <translation>Fuerte (tamaño/2, desenfoque 20)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Enorme (tamaño/4, desenfoque 20)</translation>
    </message>
    <message>
        <source>Compositing</source>
        <translation>Composición</translation>
    </message>
    <message>
        <source>Addition Factor:</source>
        <translation>Factor de adición:</translation>
    </message>
</context>
<context>
    <name>OvQGraphicsEffectEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>FXAA</source>
        <translation>FXAA</translation>
    </message>
    <message>
        <source>Soft Particles</source>
        <translation>Partículas suaves</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mapeo de tonos</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Síntomas</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Resplandor</translation>
    </message>
</context>
<context>
    <name>OvQParticleEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Particle</source>
        <translation>Partículas</translation>
    </message>
    <message>
        <source>Shadowed</source>
        <translation>Con sombra</translation>
    </message>
    <message>
        <source>Soft Particle</source>
        <translation>Partículas suaves</translation>
    </message>
    <message>
        <source>Frame size</source>
        <translation>Tamaño de imagen</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Suavidad</translation>
    </message>
    <message>
        <source>Opacity Factor</source>
        <translation>Factor de opacidad</translation>
    </message>
</context>
<context>
    <name>OvQSymptomEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Síntomas</translation>
    </message>
    <message>
        <source>Attenuate Color</source>
        <translation>Atenuar el color</translation>
    </message>
    <message>
        <source>Attenuate Contrast</source>
        <translation>Atenuar el contraste</translation>
    </message>
    <message>
        <source>Target Luminance for Contrast</source>
        <translation>Luminancia objetivo del contraste</translation>
    </message>
    <message>
        <source>Constant:</source>
        <translation>Constante:</translation>
    </message>
    <message>
        <source>Computed From Scene</source>
        <translation>Calculada a partir de la escena</translation>
    </message>
    <message>
        <source>Separate Gaussian Blur</source>
        <translation>Desenfoque gaussiano separable</translation>
    </message>
    <message>
        <source>Medium (blur10)</source>
        <translation>Medio (desenfoque 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur10)</source>
        <translation>Fuerte (tamaño/2, desenfoque 10)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Enorme (tamaño/4, desenfoque 20)</translation>
    </message>
</context>
</TS>
